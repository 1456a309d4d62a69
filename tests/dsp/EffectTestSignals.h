#pragma once

// Test signals for the ECHO and SPACE tests: a stereo buffer with the measures the tests take,
// and a runner that feeds an effect in 16-sample chunks as the output chain does.

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace vyra::effecttest
{

constexpr double rate = 48000.0;

struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (size_t n) : left (n, 0.0f), right (n, 0.0f) {}

    /** n samples whose first `noisy` are uniform noise in -1..1 on each side. */
    static Stereo noise (size_t n, size_t noisy, unsigned seed)
    {
        Stereo s (n);
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);

        for (size_t i = 0; i < noisy; ++i)
        {
            s.left[i] = dist (rng);
            s.right[i] = dist (rng);
        }

        return s;
    }

    static Stereo impulse (size_t n, float leftValue = 1.0f, float rightValue = 0.0f)
    {
        Stereo s (n);
        s.left[0] = leftValue;
        s.right[0] = rightValue;
        return s;
    }

    float peak (size_t from, size_t to, bool rightSide) const
    {
        const auto& v = rightSide ? right : left;
        float p = 0.0f;

        for (size_t i = from; i < std::min (to, v.size()); ++i)
            p = std::max (p, std::abs (v[i]));

        return p;
    }

    double energy (size_t from, size_t to) const
    {
        double e = 0.0;

        for (size_t i = from; i < std::min (to, left.size()); ++i)
            e += (double) left[i] * left[i] + (double) right[i] * right[i];

        return e;
    }

    bool allFinite() const
    {
        return std::all_of (left.begin(), left.end(), [] (float x) { return std::isfinite (x); })
               && std::all_of (right.begin(), right.end(), [] (float x) { return std::isfinite (x); });
    }
};

/** Runs process (effect, dryLeft, dryRight, left, right, count, settings) over the input in chunks
    of 16 and returns the wet signal alone (the outputs start at zero). */
template <typename Effect, typename Settings, typename Process>
Stereo runInChunks (Process process, Effect& effect, const Stereo& input, const Settings& settings, bool dryRightAbsent)
{
    Stereo out (input.left.size());

    for (size_t i = 0; i < input.left.size(); i += 16)
    {
        const int n = (int) std::min<size_t> (16, input.left.size() - i);
        process (effect, input.left.data() + i, dryRightAbsent ? nullptr : input.right.data() + i, out.left.data() + i,
                 out.right.data() + i, n, settings);
    }

    return out;
}

} // namespace vyra::effecttest
