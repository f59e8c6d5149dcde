// Separation of a 6000 x 4000 photograph to CMYK rows with 1 and 8 processors, beside
// `gm convert -colorspace CMYK` on the same picture in the same run; and the EPS save of it beside
// `gm convert x.tif eps2:y.eps`. gm runs as whole processes on uncompressed input, so its times
// include reading and writing the raw pixels.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/files/bench_canvas.h"
#include "engine/colour_models.h"
#include "output/cmyk_rows.h"
#include "output/image_files.h"
#include "output/separation_engine.h"
#include "shell/parameter_block.h"
#include "shell/record_defaults.h"
#include "tests/support/photo.h"

namespace {

constexpr int kRepeats = 9;  // other work on the machine makes single runs vary: the best of several

// Every row of the canvas read and separated as the CMYK TIFF save does it, without the writing.
void SeparateAllRows(bench::Canvas& canvas) {
    output::CmykRows rows(&canvas.record(), &canvas.block());
    rows.Run(
        true, [](uint8_t*) {}, [](const uint8_t*) { return true; });
}

double Seconds(const std::string& command) {
    bool ok = true;
    const double seconds =
        bench::BestSeconds(kRepeats, [&] { ok = ok && std::system(command.c_str()) == 0; });
    return ok ? seconds : -1.0;
}

}  // namespace

int main() {
    const std::string photo = test_support::PhotoPath("coffee-6000x4000.jpg");
    if (!std::filesystem::exists(photo)) {
        std::printf("%s is missing: run scripts/photo\n", photo.c_str());
        return 1;
    }
    if (engine::InitializeColorMatrices() != 0) return 1;
    bench::Canvas canvas;
    if (!canvas.ReadHeader(photo) || !canvas.Load(photo)) return 1;
    shell::SetSeparationSetupDefaults(&canvas.block().separation);
    shell::SetPostScriptOptionsDefaults(&canvas.block().postScript);
    canvas.block().print.printerGamma = 1.0f;
    canvas.record().gammaRed = canvas.record().gammaGreen = canvas.record().gammaBlue = 1.0;
    const double megapixels = canvas.record().width * static_cast<double>(canvas.record().height) / 1e6;

    const std::filesystem::path folder = bench::ScratchFolder("tn_bench_separation");
    const std::string ppm = (folder / "photo.ppm").string(), tif = (folder / "photo.tif").string();
    const std::string ours = (folder / "ours.eps").string(), gmEps = (folder / "gm.eps").string();
    if (std::system(("gm convert " + photo + " " + ppm + " && gm convert " + photo + " -compress None " + tif)
                        .c_str()) != 0)
        return 1;

    uint8_t& processors = shell::gOperationParameterBlock.settings.numberOfProcessors;
    processors = 1;
    const double one = bench::BestSeconds(2, [&] { SeparateAllRows(canvas); });
    processors = 8;
    const double eight = bench::BestSeconds(kRepeats, [&] { SeparateAllRows(canvas); });
    const double gmCmyk =
        Seconds("gm convert " + ppm + " -colorspace CMYK -depth 8 cmyk:" + (folder / "gm.cmyk").string());

    std::printf("separation of %s (%.1f megapixels) to CMYK rows\n", photo.c_str(), megapixels);
    std::printf("  ours, 1 processor:   %7.3f s  %6.2f Mpx/s\n", one, megapixels / one);
    std::printf("  ours, 8 processors:  %7.3f s  %6.2f Mpx/s  (%.2f x one)\n", eight, megapixels / eight,
                one / eight);
    std::printf("  gm -colorspace CMYK: %7.3f s  %6.2f Mpx/s  (whole process, from PPM)\n", gmCmyk,
                megapixels / gmCmyk);

    bool saved = true;
    const double epsSave =
        bench::BestSeconds(3, [&] { saved = saved && canvas.Save(ours, output::kSaveFormatEps); });
    const double gmEpsSave = Seconds("gm convert " + tif + " eps2:" + gmEps);
    if (!saved) return 1;
    std::printf("EPS write, 8 processors\n");
    std::printf("  ours:             %7.3f s  %11ju bytes\n", epsSave,
                static_cast<uintmax_t>(std::filesystem::file_size(ours)));
    std::printf("  gm eps2 from TIF: %7.3f s  %11ju bytes\n", gmEpsSave,
                static_cast<uintmax_t>(std::filesystem::file_size(gmEps)));
    std::filesystem::remove_all(folder);
    return one > 0 && eight > 0 && gmCmyk > 0 && gmEpsSave > 0 ? 0 : 1;
}
