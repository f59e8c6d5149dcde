// Writes the fuzz target's seed corpus: a small picture saved in every format at 24 and 8 bits.
#include <cstdio>
#include <string>

#include "kit_test_support.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s corpus-directory\n", argv[0]);
        return 2;
    }
    using namespace platform;
    std::filesystem::path corpus = argv[1];
    std::filesystem::create_directories(corpus);
    const int32_t codes[] = {IMGLOW_SAVE_TIFF, IMGLOW_SAVE_BMP,        IMGLOW_SAVE_PCX,      IMGLOW_SAVE_TGA,
                             IMGLOW_SAVE_GIF,  IMGLOW_SAVE_SUN_RASTER, IMGLOW_SAVE_TIFF_LZW, IMGLOW_SAVE_JPEG,
                             IMGLOW_SAVE_PICT, IMGLOW_SAVE_IFF};
    // A failed save does not stop the run, so the remaining formats still get their seed files and
    // only the exit status tells of it.
    int failures = 0;
    for (int32_t code : codes) {
        auto name = "code" + std::to_string(code);
        // The comparison binds tighter than +=, so each failed save adds 1, whatever its result
        // code. Seven pixels make 21-byte rows, not a multiple of four.
        failures += imgkit_test::SavePicture(corpus / (name + "_24"), imgkit_test::MakeTrueColorPicture(7, 5),
                                             code) != 0;
        // 16 by 3 pixels use indices 0 to 47 of the 256 table entries.
        failures += imgkit_test::SavePicture(corpus / (name + "_8"), imgkit_test::MakeIndexedPicture(16, 3),
                                             code) != 0;
    }
    return failures == 0 ? 0 : 1;
}
