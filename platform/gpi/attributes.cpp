// The attribute calls of presentation spaces: colours, mixes, line type, marker, colour table.
#include "platform/gpi/gpi.h"
#include "platform/gpi/objects.h"

namespace platform {

using gpi::PresentationSpace;

namespace {

// The common path of the setters: f runs on the space's attributes inside WithPS, and its bool is
// the result. Callers check their values first, so a refused value leaves the attributes
// unchanged.
template <class F>
bool Update(HPS ps, F&& f) {
    return gpi::WithPS(ps, false, [&](PresentationSpace& space) { return f(space.attrs); });
}

bool ValidMix(int32_t mix) {
    return mix == FM_DEFAULT || mix == FM_OVERPAINT || mix == FM_XOR || mix == FM_LEAVEALONE;
}

}  // namespace

bool SetColor(HPS ps, int32_t color) {
    return Update(ps, [color](gpi::Attributes& a) {
        a.color = color;
        return true;
    });
}

int32_t QueryColor(HPS ps) {
    return gpi::WithPS(ps, GPI_ALTERROR, [](PresentationSpace& space) { return space.attrs.color; });
}

bool SetBackColor(HPS ps, int32_t color) {
    return Update(ps, [color](gpi::Attributes& a) {
        a.backColor = color;
        return true;
    });
}

bool SetMix(HPS ps, int32_t mix) {
    return ValidMix(mix) && Update(ps, [mix](gpi::Attributes& a) {
               // The default is stored as the mix it stands for, so the attributes never receive
               // FM_DEFAULT from here.
               a.mix = mix == FM_DEFAULT ? FM_OVERPAINT : mix;
               return true;
           });
}

bool SetBackMix(HPS ps, int32_t mix) {
    const bool valid = mix == BM_DEFAULT || mix == BM_OVERPAINT || mix == BM_LEAVEALONE;
    return valid && Update(ps, [mix](gpi::Attributes& a) {
               // The background default resolves to leave-alone, whereas the foreground default in
               // SetMix resolves to overpaint.
               a.backMix = mix == BM_DEFAULT ? BM_LEAVEALONE : mix;
               return true;
           });
}

bool SetLineType(HPS ps, int32_t lineType) {
    const bool valid =
        lineType == LINETYPE_DEFAULT || lineType == LINETYPE_SHORTDASH || lineType == LINETYPE_SOLID;
    return valid && Update(ps, [lineType](gpi::Attributes& a) {
               // Unlike the mixes, LINETYPE_DEFAULT is stored as given, so readers of this
               // attribute must handle it.
               a.lineType = lineType;
               return true;
           });
}

bool SetMarker(HPS ps, int32_t symbol) {
    // 5 and 6 lie inside the range but are refused; MARKSYM_BLANK is accepted separately.
    const bool valid = (symbol >= MARKSYM_DEFAULT && symbol <= MARKSYM_DOT && symbol != 5 && symbol != 6) ||
                       symbol == MARKSYM_BLANK;
    return valid && Update(ps, [symbol](gpi::Attributes& a) {
               a.marker = symbol;
               return true;
           });
}

bool CreateLogColorTable(HPS ps, uint32_t options, int32_t format, int32_t /*start*/, int32_t /*count*/,
                         const int32_t* /*table*/) {
    if (format != LCOLF_DEFAULT && format != LCOLF_RGB) return false;
    return Update(ps, [&](gpi::Attributes& a) {
        // The call only switches between RGB values and colour indexes; table entries are not
        // read. LCOL_RESET wins over LCOLF_RGB, so giving both turns RGB mode off.
        a.rgbMode = format == LCOLF_RGB && !(options & LCOL_RESET);
        return true;
    });
}

bool SetArcParams(HPS ps, const ARCPARAMS* params) {
    return params && Update(ps, [params](gpi::Attributes& a) {
               // The parameters are copied, so the caller's record need not outlive the call.
               a.arc = *params;
               return true;
           });
}

bool QueryCurrentPosition(HPS ps, POINTL* point) {
    // Goes through Update although it only reads; a null point gives false before the space is
    // looked up.
    return point && Update(ps, [point](gpi::Attributes& a) {
               *point = a.position;
               return true;
           });
}

}  // namespace platform
