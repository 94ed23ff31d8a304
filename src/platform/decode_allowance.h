#pragma once

// The processor time a picture's decoder may take, where no count of what the file holds bounds its cost (the
// decoder's own work for each byte or each decision it decodes). One shape for every codec: a base, so much for each
// unit of what the decoder has worked on so far (the coded bytes it took in, the rows or blocks it put out, its passes
// over the picture; never the bytes of what it skips), and a cap, whatever the file. The time is the processor time of
// the reading thread since the read began: reads on other threads, and a busy machine, take none of it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace vortel {

// The processor time of the calling thread, in nanoseconds.
int64_t ThreadTimeNs();

// How many kinds of work an allowance counts at most; each codec names its own.
inline constexpr int kDecodeMeasures = 3;

// The time a decoder is allowed: `baseNs`, and `nsPer[m]` for each unit of measure m, never more than `capNs`.
struct DecodeRates {
    int64_t baseNs;
    int64_t capNs;
    std::array<int64_t, kDecodeMeasures> nsPer;
};

// One read's allowance. It starts when made (the thread's time then, and the share in force), and grows as the
// decoder reports its work (Add); Spent tells whether the time taken since has passed what the work so far allows.
// Trivially copyable: it may live in a record that is cleared with memset and reached through longjmp.
class DecodeAllowance {
public:
    DecodeAllowance() = default;
    explicit DecodeAllowance(const DecodeRates& rates);

    void Add(int measure, int64_t units) { units_[size_t(measure)] += units; }
    int64_t Units(int measure) const { return units_[size_t(measure)]; }
    // The base and every measure's units at its rate, at most the cap, at the share in force.
    int64_t AllowedNs() const;
    bool Spent() const { return ThreadTimeNs() - startedNs_ > AllowedNs(); }

private:
    DecodeRates rates_{};
    std::array<int64_t, kDecodeMeasures> units_{};
    int64_t startedNs_ = 0;
    int percent_ = 100;
};

// The share of every allowance in force (percent), for reads that start on any thread from then on; tests set it, and
// SetDecodeAllowancePercent(-1) restores 100.
int DecodeAllowancePercent();
void SetDecodeAllowancePercent(int percent);

}  // namespace vortel
