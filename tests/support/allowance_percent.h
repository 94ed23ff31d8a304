#pragma once

// The share of every decoder's time allowance (percent), set for a scope and restored after it, so that a test leaves
// the allowance as it found it.

#include "platform/decode_allowance.h"

namespace vortel::test {

class AllowancePercent {
public:
    explicit AllowancePercent(int percent) : was_(DecodeAllowancePercent()) { SetDecodeAllowancePercent(percent); }
    ~AllowancePercent() { SetDecodeAllowancePercent(was_); }
    AllowancePercent(const AllowancePercent&) = delete;
    AllowancePercent& operator=(const AllowancePercent&) = delete;

private:
    int was_;
};

}  // namespace vortel::test
