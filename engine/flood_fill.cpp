#include "engine/flood_fill.h"

#include <algorithm>
#include <limits>

#include "engine/memory.h"
#include "engine/row_access.h"

namespace engine {

namespace {

constexpr int32_t kUnlimited = std::numeric_limits<int32_t>::max();

FillSpanAllocator gSpanAllocator = AllocateMemory;

// Thrown from deep inside a fill when a span cannot be had; the fill's entry catches it.
struct SpanMemoryExhausted {};

void PushOnto(FillSpan** list, FillSpan* span) {
    span->next = *list;
    *list = span;
}

void ReleaseList(FillSpan** list) {
    while (*list != nullptr) {
        FillSpan* span = *list;
        *list = span->next;
        ReleaseMemoryBlock(span);
    }
}

void ReleaseAllSpans(FillState* state) {
    ReleaseList(&state->active);
    ReleaseList(&state->pending);
    ReleaseList(&state->freeSpans);
    ReleaseMemoryBlock(state->span);
    state->span = nullptr;
}

class FloodFill {
  public:
    FloodFill(FillState* state, FillRegionClient* client) : state_(state), client_(client) {}

    void Run(int32_t seedX, int32_t seedY) {
        Push(seedX, seedX, seedY, seedY);
        while (state_->pending != nullptr) {
            SortPending();
            ScanActive();
        }
    }

  private:
    void Push(int32_t left, int32_t right, int32_t y, int32_t parentRow) {
        FillSpan* span = state_->freeSpans;
        if (span != nullptr) {
            state_->freeSpans = span->next;
        } else {
            span = static_cast<FillSpan*>(gSpanAllocator(sizeof(FillSpan)));
            if (span == nullptr) throw SpanMemoryExhausted{};
        }
        *span = FillSpan{nullptr, left, right, y, parentRow, 1, left};
        PushOnto(&state_->pending, span);
    }

    // Dead spans go to the free list; live spans of the current row (of the first live span's
    // row when no row is active) join the active list; the rest wait in the pending list.
    void SortPending() {
        FillSpan* list = state_->pending;
        state_->pending = nullptr;
        while (list != nullptr) {
            FillSpan* span = list;
            list = span->next;
            if (span->live == 0) {
                PushOnto(&state_->freeSpans, span);
            } else if (state_->active == nullptr || span->y == state_->row) {
                if (state_->active == nullptr) state_->row = span->y;
                InsertActive(span);
            } else {
                PushOnto(&state_->pending, span);
            }
        }
    }

    // Before the first span whose left end is not smaller.
    void InsertActive(FillSpan* span) {
        span->activeLeft = span->left;
        FillSpan** place = &state_->active;
        while (*place != nullptr && (*place)->left < span->left) place = &(*place)->next;
        span->next = *place;
        *place = span;
    }

    void ScanActive() {
        while (state_->active != nullptr) {
            FillSpan* span = state_->active;
            state_->active = span->next;
            state_->span = span;
            if (span->live != 0) ScanSpan(*span);
            state_->span = nullptr;
            PushOnto(&state_->freeSpans, span);
        }
    }

    void ScanSpan(const FillSpan& span) {
        const int32_t y = span.y;
        int32_t x = span.left;
        while (x <= span.right) {
            x += client_->MeasureRun(x, y, 1, 0, span.right - x + 1);
            if (x > span.right) return;
            int32_t left = x;
            if (x == span.left) left -= client_->MeasureRun(x - 1, y, -1, 1, kUnlimited);
            const int32_t right = x + client_->MeasureRun(x + 1, y, 1, 1, kUnlimited);
            client_->OutputRun(left, right, y);
            PushShadows(span, left, right);
            x = right + 2;
        }
    }

    // The parts of columns left .. right on `row` that lie past `span`'s ends by more than a pixel
    // (the pixel just past each end is known to fail there), never more than left .. right.
    void PushPartsBeyond(const FillSpan& span, int32_t left, int32_t right, int32_t row) {
        const int32_t leftEnd = std::min(right, span.left - 2);
        const int32_t rightStart = std::max(left, span.right + 2);
        if (left <= leftEnd) Push(left, leftEnd, row, span.y);
        if (rightStart <= right) Push(rightStart, right, row, span.y);
    }

    void PushShadows(const FillSpan& span, int32_t left, int32_t right) {
        const int32_t y = span.y;
        if (span.parentRow == y) {
            Push(left, right, y + 1, y);
            Push(left, right, y - 1, y);
        } else {
            const int32_t away = span.parentRow < y ? y + 1 : y - 1;
            const int32_t back = span.parentRow < y ? y - 1 : y + 1;
            Push(left, right, away, y);
            PushPartsBeyond(span, left, right, back);
        }
        MergeOverlappedSpans(right);
    }

    // Active spans that the new run reached were found from a row the run has just shadowed:
    // the shadow there and the span cancel where they overlap. What the shadow keeps stays within
    // its own columns; reaching past them would test pixels the region never touches.
    void MergeOverlappedSpans(int32_t right) {
        for (FillSpan* other = state_->active; other != nullptr && other->activeLeft <= right;
             other = other->next) {
            if (other->live == 0 || other->left > right) continue;
            FillSpan* parent = FirstPendingOnRow(other->parentRow);
            if (parent == nullptr) continue;
            PushPartsBeyond(*other, parent->left, parent->right, parent->y);
            if (parent->right + 1 < other->right) {
                other->left = parent->right + 2;
            } else {
                other->live = 0;
            }
            parent->live = 0;
        }
    }

    FillSpan* FirstPendingOnRow(int32_t row) const {
        for (FillSpan* span = state_->pending; span != nullptr; span = span->next) {
            if (span->y == row) return span;
        }
        return nullptr;
    }

    FillState* state_;
    FillRegionClient* client_;
};

}  // namespace

int32_t FillRegionClient::MeasureRun(int32_t x, int32_t y, int32_t step, int inside, int32_t limit) {
    int32_t count = 0;
    while (count < limit && (IsInside(x + count * step, y) != 0) == (inside != 0)) ++count;
    return count;
}

int FloodFillRegion(FillState* state, int32_t seedX, int32_t seedY, FillRegionClient* client) {
    *state = FillState{};
    int result = kOk;
    try {
        FloodFill(state, client).Run(seedX, seedY);
    } catch (const SpanMemoryExhausted&) {
        result = kOutOfMemory;
    }
    ReleaseAllSpans(state);
    return result;
}

void SetFillSpanAllocator(FillSpanAllocator allocator) {
    gSpanAllocator = allocator != nullptr ? allocator : AllocateMemory;
}

RgbToleranceFill::RgbToleranceFill(EngineContext* context, const int32_t reference[3],
                                   const int32_t tolerance[3])
    : context_(context) {
    // Byte 0 of a pixel is blue, byte 2 red.
    for (int byte = 0; byte < 3; ++byte) {
        const int channel = 2 - byte;
        for (int32_t value = 0; value < 256; ++value) {
            const bool within = value >= reference[channel] - tolerance[channel] &&
                                value <= reference[channel] + tolerance[channel];
            passes_[byte][value] = within ? 1 : 0;
        }
    }
}

const uint8_t* RgbToleranceFill::RowOf(int32_t y) {
    return ReadRowPointer(context_, y);
}

int RgbToleranceFill::IsInside(int32_t x, int32_t y) {
    return MeasureRun(x, y, 1, 1, 1);
}

int32_t RgbToleranceFill::MeasureRun(int32_t x, int32_t y, int32_t step, int inside, int32_t limit) {
    const EngineImage* image = context_->currentImage;
    const bool wanted = inside != 0;
    if (y < 0 || y >= image->height) return wanted ? 0 : limit;
    // Columns outside the image fail: a run of failures takes them before it enters the image.
    int32_t count = 0;
    if (x < 0 || x >= image->width) {
        if (wanted) return 0;
        const int32_t toImage = step > 0 ? -x : x - (image->width - 1);
        if (toImage <= 0 || toImage >= limit) return limit;
        count = toImage;
        x += toImage * step;
    }
    const int32_t end = step > 0 ? image->width : -1;  // the first column past the image
    const int32_t inImage = (end - x) * step;
    const int32_t last = count + (inImage < limit - count ? inImage : limit - count);
    const uint8_t* pixel = RowOf(y) + static_cast<ptrdiff_t>(x) * 3;
    const ptrdiff_t stride = static_cast<ptrdiff_t>(step) * 3;
    while (count < last && Passes(pixel) == wanted) {
        ++count;
        pixel += stride;
    }
    // A run of failures goes on past the image's far edge.
    return count == last && !wanted ? limit : count;
}

}  // namespace engine
