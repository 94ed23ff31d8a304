/*
 * Checks a read's processor time against a budget that grows with the work its decoder reports.
 * The constructor records the thread's time and the process-wide share. AllowedNs adds the base
 * and each rate times its units, stopping at the cap, then scales the sum by the share.
 */
#include "platform/decode_allowance.h"

#include <algorithm>
#include <atomic>
#include <ctime>

namespace vortel {

namespace {

std::atomic<int> allowancePercent{100};

}  // namespace

int64_t ThreadTimeNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

DecodeAllowance::DecodeAllowance(const DecodeRates& rates)
    : rates_(rates), startedNs_(ThreadTimeNs()), percent_(DecodeAllowancePercent()) {}

int64_t DecodeAllowance::AllowedNs() const {
    int64_t ns = rates_.baseNs;
    for (int m = 0; m < kDecodeMeasures && ns < rates_.capNs; ++m) {
        // Each term on its own against the cap, so that no count a file makes overflows the sum.
        const int64_t rate = rates_.nsPer[size_t(m)], units = units_[size_t(m)];
        ns = rate > 0 && units > (rates_.capNs - ns) / rate ? rates_.capNs : ns + rate * units;
    }
    ns = std::min(ns, rates_.capNs);
    // Split into quotient and remainder so that ns * percent is never formed whole: ns = 1234567
    // at 50% gives 12345*50 + 67*50/100 = 617250 + 33 = 617283.
    return ns / 100 * percent_ + ns % 100 * percent_ / 100;
}

int DecodeAllowancePercent() { return allowancePercent.load(); }

// Any negative value, not only -1, puts the share back to 100.
void SetDecodeAllowancePercent(int percent) { allowancePercent.store(percent < 0 ? 100 : percent); }

}  // namespace vortel
