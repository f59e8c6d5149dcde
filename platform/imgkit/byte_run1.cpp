/*
 * Unpacks and packs ByteRun1 data. The reader keeps an unfinished run in its counters between
 * calls, with at most one counter above zero, so a run may cross the end of a requested piece. The
 * packer turns three or more equal bytes into a repeat and gathers the rest into literals.
 */
#include "platform/imgkit/byte_run1.h"

#include <algorithm>
#include <cstring>

namespace platform::imgkit {

bool ByteRun1Reader::Fill(uint8_t* destination, size_t n) {
    while (n > 0) {
        if (literalLeft_ > 0) {
            size_t take = std::min({n, literalLeft_, size_ - position_});
            // A literal run that the stream cuts short gives take 0 here, which would otherwise
            // loop forever.
            if (take == 0) return false;
            std::memcpy(destination, data_ + position_, take);
            position_ += take;
            literalLeft_ -= take;
            destination += take;
            n -= take;
        } else if (repeatLeft_ > 0) {
            size_t take = std::min(n, repeatLeft_);
            std::memset(destination, repeatValue_, take);
            repeatLeft_ -= take;
            destination += take;
            n -= take;
        } else {
            if (position_ >= size_) return false;
            auto control = static_cast<int8_t>(data_[position_++]);
            if (control >= 0) {
                literalLeft_ = static_cast<size_t>(control) + 1;
            } else if (control != -128) {
                if (position_ >= size_) return false;
                repeatValue_ = data_[position_++];
                // A control of -2 gives 3 copies, and -127 gives 128.
                repeatLeft_ = static_cast<size_t>(1 - control);
            }
        }
    }
    return true;
}

namespace {

// Length of the run of equal bytes starting at i, at most 128.
size_t RunLength(const uint8_t* source, size_t n, size_t i) {
    size_t run = 1;
    while (i + run < n && run < 128 && source[i + run] == source[i]) ++run;
    return run;
}

}  // namespace

void PackByteRun1(const uint8_t* source, size_t n, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < n) {
        size_t run = RunLength(source, n, i);
        if (run >= 3) {
            out.push_back(static_cast<uint8_t>(1 - static_cast<int>(run)));
            out.push_back(source[i]);
            i += run;
            continue;
        }
        size_t start = i;
        while (i < n && i - start < 128 && RunLength(source, n, i) < 3) ++i;
        // The run at start is shorter than 3, so at least one byte was gathered; 4 literals give
        // control 3.
        out.push_back(static_cast<uint8_t>(i - start - 1));
        out.insert(out.end(), source + start, source + i);
    }
}

}  // namespace platform::imgkit
