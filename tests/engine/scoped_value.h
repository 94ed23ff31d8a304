#pragma once

// Sets a global (a setting, the side marks) for one test and puts the old value back afterwards, so that tests
// run in one process do not see each other's settings.
template <typename T>
class ScopedValue {
public:
    ScopedValue(T& target, const T& value) : target_(target), saved_(target) { target_ = value; }
    ~ScopedValue() { target_ = saved_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& target_;
    T saved_;
};
