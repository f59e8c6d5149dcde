// The slider control: increments, shaft geometry, ticks, scale texts, detents, mouse and keys.
#include "platform/win/controls/slider.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/res/resources.h"
#include "platform/win/controls.h"
#include "platform/win/controls/control_support.h"
#include "platform/win/dialogs.h"
#include "platform/win/win.h"

namespace platform {
namespace {

using namespace controls;

// Keeps the arm as an increment number and converts it to pels whenever it draws or tests the
// pointer. FitToWindow derives the spacing between increments from the window width, and PixelOf
// and IncrementAtPixel convert both ways with it. Input and requests that move the arm go through
// MoveArm, which limits, stores, redraws and notifies the owner. Create must size ticks and texts
// to the number of increments, since painting reads one of each per increment.
constexpr int32_t kTickGap = 2;      // between the shaft and the tick marks, and the marks and text
constexpr int32_t kDetentDepth = 3;  // the detent mark below the shaft
constexpr int32_t kDetentReach = 2;  // how near a click must come to a detent mark

struct Slider {
    int32_t increments = 2;
    int32_t spacing = 0;        // pels per increment, in 1/256 pel, so that many increments fit
    bool fixedSpacing = false;  // given by the template, kept when the window is sized
    bool bottom = false;
    POINTL shaft{kSliderShaftIndent, kSliderShaftBottom};
    int32_t arm = 0;  // the increment
    // ticks and texts hold one entry for each increment, a size of 0 or an empty text drawing
    // nothing; the count is not changed after Create.
    std::vector<uint16_t> ticks;
    std::vector<std::string> texts;
    std::vector<int32_t> detents;  // pixel positions; the id is the index + 1
    bool dragging = false;
    int32_t grab = 0;  // pointer offset inside the arm while dragging
    int32_t dragStartArm = 0;
};

// The arm's pixel position at an increment, rounded to the nearest pel.
int32_t PixelOf(const Slider& s, int32_t increment) {
    // Adding 128, half a pel, before the shift does the rounding: with a spacing of 100, increment
    // 3 is 300 / 256 and gives 1, increment 4 is 400 / 256 and gives 2.
    return static_cast<int32_t>((int64_t{increment} * s.spacing + 128) >> 8);
}

int32_t RangeLength(const Slider& s) {
    return PixelOf(s, s.increments - 1);
}

// Adds the arm's width because the range measures left edges, and the arm must still stand wholly
// on the shaft at the last increment.
int32_t ShaftLength(const Slider& s) {
    return RangeLength(s) + kSliderArmWidth;
}

RECTL ShaftRect(const Slider& s) {
    return RECTL{s.shaft.x, s.shaft.y, s.shaft.x + ShaftLength(s), s.shaft.y + kSliderShaftBreadth};
}

RECTL ArmRect(const Slider& s, int32_t increment) {
    int32_t left = s.shaft.x + PixelOf(s, increment);
    int32_t bottom = s.shaft.y + kSliderShaftBreadth / 2 - kSliderArmHeight / 2;
    return RECTL{left, bottom, left + kSliderArmWidth, bottom + kSliderArmHeight};
}

// The x of the centre of the arm at a pixel position.
int32_t CentreAt(const Slider& s, int32_t pixel) {
    return s.shaft.x + pixel + kSliderArmWidth / 2;
}

int32_t ClampIncrement(const Slider& s, int32_t increment) {
    // Needs at least one increment, as std::clamp must not get an upper bound below the lower;
    // ReadTemplate ensures this.
    return std::clamp(increment, 0, s.increments - 1);
}

// The reverse of PixelOf, to the nearest increment; doubling both sides adds the half in whole
// numbers. At 10 pels per increment the spacing is 2560: pixel 24 gives 14848 / 5120, so 2, and
// pixel 25 gives 15360 / 5120, so 3.
int32_t IncrementAtPixel(const Slider& s, int32_t pixel) {
    if (s.spacing <= 0 || pixel <= 0) return 0;
    return ClampIncrement(
        s, static_cast<int32_t>((int64_t{pixel} * 512 + s.spacing) / (2 * int64_t{s.spacing})));
}

void FitToWindow(HWND hwnd, Slider& s) {
    RECTL r = RectOf(hwnd);
    if (!s.fixedSpacing && s.increments > 1) {
        int32_t room = r.xRight - 2 * kSliderShaftIndent - kSliderArmWidth;
        // Whole pels while they fit, so that positions are exact multiples; a fraction otherwise.
        int32_t fine = std::max(1, room * 256 / (s.increments - 1));
        s.spacing = fine >= 256 ? fine / 256 * 256 : fine;
    }
    // Runs at every WM_SIZE, so without SLS_BOTTOM a height set through SMA_SHAFTPOSITION lasts
    // until the next sizing; the x set that way stays.
    if (!s.bottom) s.shaft.y = (r.yTop - kSliderShaftBreadth) / 2;
}

void Notify(HWND hwnd, uint16_t code, const Slider& s) {
    SendMessage(QueryWindow(hwnd, QW_OWNER), WM_CONTROL, MakeParam(QueryWindowId(hwnd), code),
                static_cast<MPARAM>(s.arm));
}

void Redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, false);
}

// Notifies even when limiting leaves the arm where it was, so Key and MouseMove compare before
// they call it. The arm is stored first, so an owner that queries it from the handler gets the new
// value.
void MoveArm(HWND hwnd, Slider& s, int32_t increment, uint16_t code) {
    s.arm = ClampIncrement(s, increment);
    Redraw(hwnd);
    Notify(hwnd, code, s);
}

void ReadTemplate(const ControlTemplate& line, Slider& s) {
    int32_t value = 0;
    if (FindControlData(line, "positions", &value)) s.increments = std::max(1, value);
    if (FindControlData(line, "spacing", &value) && value > 0) {
        s.spacing = value * 256;
        s.fixedSpacing = true;
    }
    s.ticks.assign(static_cast<size_t>(s.increments), 0);
    for (const ControlDataItem& item : line.data) {
        // Takes keys such as tick3 and skips others, the bare word tick among them; the number
        // after the prefix picks the increment, and one outside the scale is ignored.
        if (item.key.rfind("tick", 0) != 0 || item.key.size() == 4) continue;
        int32_t at = std::atoi(item.key.c_str() + 4);
        if (at >= 0 && at < s.increments)
            s.ticks[static_cast<size_t>(at)] = static_cast<uint16_t>(item.value);
    }
}

MRESULT QueryInfo(const Slider& s, uint16_t attribute, uint16_t unit) {
    switch (attribute) {
        case SMA_SHAFTDIMENSIONS:
            return MakeParam(static_cast<uint16_t>(ShaftLength(s)), kSliderShaftBreadth);
        case SMA_SHAFTPOSITION:
            return PointParam(s.shaft.x, s.shaft.y);
        case SMA_SLIDERARMDIMENSIONS:
            return MakeParam(kSliderArmWidth, kSliderArmHeight);
        case SMA_SLIDERARMPOSITION:
            if (unit == SMA_INCREMENTVALUE) return static_cast<MPARAM>(s.arm);
            return MakeParam(static_cast<uint16_t>(PixelOf(s, s.arm)), static_cast<uint16_t>(RangeLength(s)));
        default:
            return 0;
    }
}

MRESULT SetInfo(HWND hwnd, Slider& s, uint16_t attribute, uint16_t unit, MPARAM value) {
    switch (attribute) {
        case SMA_SHAFTPOSITION:
            s.shaft = ParamPoint(value);
            Redraw(hwnd);
            return 1;
        case SMA_SLIDERARMPOSITION:
            // Goes through MoveArm, so a position set by the program is limited and reported with
            // SLN_CHANGE just as one set by the user.
            MoveArm(hwnd, s,
                    unit == SMA_INCREMENTVALUE ? static_cast<int32_t>(value)
                                               : IncrementAtPixel(s, static_cast<int16_t>(LowWord(value))),
                    SLN_CHANGE);
            return 1;
        default:
            return 0;
    }
}

MRESULT SetTickSize(HWND hwnd, Slider& s, uint16_t at, uint16_t size) {
    if (at == SMA_SETALLTICKS) {
        std::fill(s.ticks.begin(), s.ticks.end(), size);
    } else if (at < s.ticks.size()) {
        s.ticks[at] = size;
    } else {
        return 0;
    }
    Redraw(hwnd);
    return 1;
}

MRESULT SetScaleText(HWND hwnd, Slider& s, MPARAM at, const char* text) {
    if (at >= static_cast<MPARAM>(s.increments)) return 0;
    // The string is copied, so the caller's buffer need not outlive the call; null clears the
    // text.
    s.texts[at] = text ? text : "";
    Redraw(hwnd);
    return 1;
}

// The detent whose mark is under x (window coordinates), or -1.
int32_t DetentAt(const Slider& s, int32_t x) {
    for (size_t i = 0; i < s.detents.size(); ++i) {
        // A reach of 2 covers the 5 pels of the mark's widest row in PaintScale; where marks lie
        // close together the one added first wins.
        if (std::abs(CentreAt(s, s.detents[i]) - x) <= kDetentReach) return static_cast<int32_t>(i);
    }
    return -1;
}

MRESULT ButtonDown(HWND hwnd, Slider& s, POINTL p) {
    SetFocus(hwnd);
    RECTL arm = ArmRect(s, s.arm);
    RECTL shaft = ShaftRect(s);
    // The arm lies over the shaft, so it is tested first. Keeping grab lets the arm follow from
    // where it was gripped and not jump to put its left edge under the pointer.
    if (PointInRect(arm, p)) {
        s.dragging = true;
        s.grab = p.x - arm.xLeft;
        s.dragStartArm = s.arm;
        SetCapture(hwnd);
        return 1;
    }
    int32_t detent = p.y < shaft.yBottom ? DetentAt(s, p.x) : -1;
    if (detent >= 0) {
        MoveArm(hwnd, s, IncrementAtPixel(s, s.detents[static_cast<size_t>(detent)]), SLN_CHANGE);
    } else if (p.x >= shaft.xLeft && p.x < shaft.xRight) {
        MoveArm(hwnd, s, s.arm + (p.x < arm.xLeft ? -1 : 1), SLN_CHANGE);
    }
    return 1;
}

MRESULT MouseMove(HWND hwnd, Slider& s, POINTL p) {
    if (s.dragging) {
        int32_t increment = IncrementAtPixel(s, p.x - s.grab - s.shaft.x);
        if (increment != s.arm) MoveArm(hwnd, s, increment, SLN_SLIDERTRACK);
    }
    return DefaultWindowProc(hwnd, WM_MOUSEMOVE, 0, 0);
}

MRESULT ButtonUp(HWND hwnd, Slider& s) {
    if (!s.dragging) return 1;
    s.dragging = false;
    SetCapture(0);
    // One SLN_CHANGE sums up the SLN_SLIDERTRACK messages of the drag, and none is sent if the arm
    // was brought back to where it started.
    if (s.arm != s.dragStartArm) Notify(hwnd, SLN_CHANGE, s);
    return 1;
}

MRESULT Key(HWND hwnd, Slider& s, MPARAM mp1, MPARAM mp2) {
    uint16_t flags = LowWord(mp1);
    if ((flags & KC_VIRTUALKEY) == 0) return DefaultWindowProc(hwnd, WM_CHAR, mp1, mp2);
    int32_t target = s.arm;
    switch (HighWord(mp2)) {
        case VK_LEFT:
        case VK_DOWN:
            target = s.arm - 1;
            break;
        case VK_RIGHT:
        case VK_UP:
            target = s.arm + 1;
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = s.increments - 1;
            break;
        default:
            return DefaultWindowProc(hwnd, WM_CHAR, mp1, mp2);
    }
    // Comparing the limited target stops a key held at either end from notifying again and again.
    // Releases are taken but move nothing.
    if ((flags & KC_KEYUP) == 0 && ClampIncrement(s, target) != s.arm) MoveArm(hwnd, s, target, SLN_CHANGE);
    return 1;
}

void PaintScale(HPS ps, HWND hwnd, const Slider& s, RGBColor ink) {
    RECTL shaft = ShaftRect(s);
    int32_t windowWidth = RectOf(hwnd).xRight;
    int32_t tickBase = shaft.yTop + kTickGap;
    int32_t tallest = 0;
    for (uint16_t size : s.ticks) tallest = std::max<int32_t>(tallest, size);
    LookFontSize font = QueryLookFontSize(ps);
    uint32_t textFlags = DT_CENTER | DT_BOTTOM | (IsWindowEnabled(hwnd) ? 0 : DT_HALFTONE);
    for (int32_t i = 0; i < s.increments; ++i) {
        int32_t x = CentreAt(s, PixelOf(s, i));
        uint16_t size = s.ticks[static_cast<size_t>(i)];
        if (size > 0) FillLookRect(ps, RECTL{x, tickBase, x + 1, tickBase + size}, ink);
        const std::string& text = s.texts[static_cast<size_t>(i)];
        if (text.empty()) continue;
        // Centred over its tick, but moved inside the window at the ends.
        int32_t width = MeasureLookText(ps, text.c_str(), false) + 2;
        // In a window 200 wide, a text 40 wide with its tick at 190 would start at 170 and is
        // moved to 160. The inner max keeps the bounds in order when the text is wider than the
        // window.
        int32_t left = std::clamp(x - width / 2, 0, std::max(0, windowWidth - width));
        int32_t bottom = tickBase + tallest + kTickGap;
        DrawLookText(ps, text.c_str(), RECTL{left, bottom, left + width, bottom + font.height}, ink,
                     textFlags);
    }
    for (int32_t pixel : s.detents) {
        int32_t x = CentreAt(s, pixel);
        // Rows of 1, 3 and 5 pels going down, a small triangle with its tip towards the shaft.
        for (int32_t d = 0; d < kDetentDepth; ++d) {
            int32_t y = shaft.yBottom - kTickGap - d;
            FillLookRect(ps, RECTL{x - d, y - 1, x + d + 1, y}, ink);
        }
    }
}

void Paint(HWND hwnd, const Slider& s, HPS ps, const RECTL& all) {
    FillLookRect(ps, all, BackgroundOf(hwnd, SYSCLR_DIALOGBACKGROUND));
    RGBColor ink = ForegroundOf(hwnd, SYSCLR_WINDOWTEXT);
    RECTL shaft = ShaftRect(s);
    FillLookRect(ps, shaft, QuerySystemColor(SYSCLR_BUTTONDARK));
    DrawBevel(ps, shaft, 1, false);
    PaintScale(ps, hwnd, s, ink);
    RECTL arm = ArmRect(s, s.arm);
    FillLookRect(ps, arm, QuerySystemColor(SYSCLR_BUTTONMIDDLE));
    DrawBevel(ps, arm, 1, true);
    if (HasFocus(hwnd)) DrawFocusRect(ps, all);
}

MRESULT Create(HWND hwnd, MPARAM createData) {
    Slider* s = CreateState<Slider>(hwnd);
    s->bottom = (QueryWindowStyle(hwnd) & SLS_BOTTOM) != 0;
    const auto* line = reinterpret_cast<const ControlTemplate*>(createData);
    if (line != nullptr) ReadTemplate(*line, *s);
    // Needed when there is no template line; FitToWindow must come after, as it uses the increment
    // count, the style and any fixed spacing.
    s->ticks.resize(static_cast<size_t>(s->increments), 0);
    s->texts.resize(static_cast<size_t>(s->increments));
    FitToWindow(hwnd, *s);
    return 0;
}

MRESULT Handle(HWND hwnd, Slider& s, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case SLM_ADDDETENT:
            s.detents.push_back(static_cast<int16_t>(LowWord(mp1)));
            Redraw(hwnd);
            // The count after adding equals the new detent's id, its index + 1.
            return s.detents.size();
        case SLM_QUERYSLIDERINFO:
            return QueryInfo(s, LowWord(mp1), HighWord(mp1));
        case SLM_SETSLIDERINFO:
            return SetInfo(hwnd, s, LowWord(mp1), HighWord(mp1), mp2);
        case SLM_SETTICKSIZE:
            return SetTickSize(hwnd, s, LowWord(mp1), HighWord(mp1));
        case SLM_SETSCALETEXT:
            return SetScaleText(hwnd, s, mp1, reinterpret_cast<const char*>(mp2));
        case WM_SIZE:
            FitToWindow(hwnd, s);
            return 0;
        case WM_BUTTON1DOWN:
            return ButtonDown(hwnd, s, ParamPoint(mp1));
        case WM_MOUSEMOVE:
            return MouseMove(hwnd, s, ParamPoint(mp1));
        case WM_BUTTON1UP:
            return ButtonUp(hwnd, s);
        case WM_CHAR:
            return Key(hwnd, s, mp1, mp2);
        case WM_SETFOCUS:
            Redraw(hwnd);
            Notify(hwnd, mp2 ? SLN_SETFOCUS : SLN_KILLFOCUS, s);
            return 0;
        case WM_ENABLE:
        case WM_PRESPARAMCHANGED:
            Redraw(hwnd);
            return 0;
        case WM_PAINT:
            PaintControl(hwnd, [&](HPS ps, const RECTL& all) { Paint(hwnd, s, ps, all); });
            return 0;
        default:
            return DefaultWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT SliderProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return Create(hwnd, mp1);
    Slider* s = StateOf<Slider>(hwnd);
    if (msg == WM_DESTROY) {
        DestroyState<Slider>(hwnd);
        return 0;
    }
    if (s == nullptr) return DefaultWindowProc(hwnd, msg, mp1, mp2);
    return Handle(hwnd, *s, msg, mp1, mp2);
}

}  // namespace

bool RegisterSliderClass() {
    RegisterStyleWords({{"SLS_HORIZONTAL", SLS_HORIZONTAL}, {"SLS_BOTTOM", SLS_BOTTOM}});
    return RegisterClass(kSliderClass, SliderProc, 0, 4);
}

}  // namespace platform
