/*
 * Each table and frame is first written as a spectrum of up to 1023 harmonics, and each level is
 * then made by copying the lower part of that spectrum, running an inverse FFT over it and scaling
 * the result. Level 0 has to be made first, because the gain measured on it is reused by the
 * frame's other levels. Spectra are kept conjugate-symmetric throughout, so the transform's output
 * is real but for rounding and only its real part is stored.
 */
#include "dsp/WavetableBank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>

namespace vyra
{

namespace
{
using Complex = std::complex<double>;

constexpr int fftSize = WavetableBank::cycleLength;
// Must stay the base-2 logarithm of fftSize (2^11 = 2048), or the bit reversal gives wrong or
// out-of-range indices.
constexpr int fftBits = 11;
constexpr int topHarmonic = fftSize / 2 - 1; // 1023: bin 1024 (Nyquist) stays empty

// Radix-2 FFT of 2048 points, in place, in bit-reversed order: direction +1 gives the
// unnormalised inverse transform (twiddles e^(+2 pi i / len)), -1 the forward one.
class Fft
{
public:
    Fft()
    {
        for (int i = 0; i < fftSize; ++i)
        {
            int r = 0;

            // Mirrors the 11 bits of i: 1 becomes 1024 and 3 becomes 1536.
            for (int b = 0; b < fftBits; ++b)
                r |= ((i >> b) & 1) << (fftBits - 1 - b);

            reversed[(size_t) i] = r;
        }

        // Half a turn is enough, since even the widest butterfly (len 2048) only asks for j up to
        // 1023.
        for (int k = 0; k < fftSize / 2; ++k)
        {
            const double angle = 2.0 * std::numbers::pi * k / fftSize;
            twiddles[(size_t) k] = { std::cos (angle), std::sin (angle) };
        }
    }

    void perform (std::array<Complex, fftSize>& a, int direction) const
    {
        // Each pair is met twice, so the swap happens only from its lower index; a second swap
        // would undo the first.
        for (int i = 0; i < fftSize; ++i)
            if (i < reversed[(size_t) i])
                std::swap (a[(size_t) i], a[(size_t) reversed[(size_t) i]]);

        for (int len = 2; len <= fftSize; len <<= 1)
        {
            const int half = len / 2;
            // One twiddle table serves every pass: at len 8 the stride is 256, so j = 1 reads the
            // angle pi / 4.
            const int stride = fftSize / len;

            for (int start = 0; start < fftSize; start += len)
            {
                for (int j = 0; j < half; ++j)
                {
                    auto w = twiddles[(size_t) (j * stride)];

                    if (direction < 0)
                        w = std::conj (w);

                    // Both inputs are taken before either is overwritten, as the results go back
                    // to the same two places.
                    const Complex u = a[(size_t) (start + j)];
                    const Complex v = a[(size_t) (start + j + half)] * w;
                    a[(size_t) (start + j)] = u + v;
                    a[(size_t) (start + j + half)] = u - v;
                }
            }
        }
    }

private:
    std::array<int, fftSize> reversed {};
    std::array<Complex, fftSize / 2> twiddles {};
};

// The generator of ASH: 64-bit state, multiplier 25214903917, increment 11; a draw is bits
// 16..47 of the new state as a fraction of 2^32.
struct AshRandom
{
    // The state is never masked to 48 bits: what overflows above bit 47 cannot reach the lower
    // bits that a draw uses.
    std::uint64_t state;

    double next() noexcept
    {
        state = state * 25214903917ull + 11ull;
        return (double) (std::uint32_t) (state >> 16) / 4294967296.0;
    }
};

// Sets bin h to (A / 2) e^(i (q - pi / 2)) and its mirror to the conjugate, so that the cycle
// is the sum of A sin (2 pi h x + q).
void setPartial (std::array<Complex, fftSize>& spectrum, int h, double amplitude, double phase)
{
    // h must lie in 1..1023; at 0 the mirror index would be 2048, one past the end.
    const Complex bin = std::polar (amplitude / 2.0, phase - std::numbers::pi / 2.0);
    spectrum[(size_t) h] = bin;
    spectrum[(size_t) (fftSize - h)] = std::conj (bin);
}

void fillSpectrum (std::array<Complex, fftSize>& spectrum, int table, int frame, const Fft& fft)
{
    // The caller reuses the array, and UNDERTONE sets only six partials, so the previous frame's
    // bins would otherwise remain. Bins 0 and 1024 also stay zero this way.
    spectrum.fill ({});
    const double m = (double) ((float) frame / 7.0f); // the morph position is a float by design
    const double pi = std::numbers::pi;

    switch (table)
    {
        case WavetableBank::harmonic:
            for (int h = 1; h <= topHarmonic; ++h)
                setPartial (spectrum, h, 1.0 / std::pow ((double) h, 1.0 + 2.6 * (1.0 - m)), 0.0);
            break;

        case WavetableBank::hollow:
            for (int h = 1; h <= topHarmonic; ++h)
                setPartial (spectrum, h, ((h & 1) != 0 ? 1.0 : 0.55 * m) / std::pow ((double) h, 1.0 + 1.2 * (1.0 - m)), 0.0);
            break;

        case WavetableBank::throat:
            for (int h = 1; h <= topHarmonic; ++h)
            {
                // Two humps move up with the morph, centred on harmonics 2 and 4 at frame 0 and on
                // 7 and 15 at frame 7; the 0.06 keeps the harmonics between and above them
                // present.
                const double a = (h - (2.0 + 5.0 * m)) / 1.6;
                const double b = (h - (4.0 + 11.0 * m)) / 2.8;
                setPartial (spectrum, h, (std::exp (-a * a) + 0.7 * std::exp (-b * b) + 0.06) / std::pow ((double) h, 0.8), 0.0);
            }
            break;

        case WavetableBank::narrow:
            for (int h = 1; h <= topHarmonic; ++h)
                setPartial (spectrum, h, std::abs (std::sin (pi * h * (0.5 - 0.46 * m))) / h, 0.0);
            break;

        case WavetableBank::undertone:
        {
            const double s = 0.15 + 0.85 * m;
            setPartial (spectrum, 1, 1.0, 0.0);
            setPartial (spectrum, 2, 0.55 * s, 0.0);
            setPartial (spectrum, 3, 0.35 * s, 0.0);
            setPartial (spectrum, 4, 0.25 * s, 0.0);
            setPartial (spectrum, 6, 0.18 * s, 0.0);
            setPartial (spectrum, 8, 0.12 * s, 0.0);
            break;
        }

        case WavetableBank::ash:
        {
            // The seed depends on the frame alone (1185 to 1192), so a frame's content does not
            // depend on what was built before it.
            AshRandom random { (std::uint64_t) (1000 + 37 * 5 + frame) };

            for (int h = 1; h <= topHarmonic; ++h)
            {
                // Drawn into named values in a fixed order, because C++ leaves the evaluation
                // order of function arguments open and a swap would change the table.
                const double u = random.next();
                const double v = random.next();
                setPartial (spectrum,
                            h,
                            (0.25 + 0.75 * v) / std::pow ((double) h, 1.35 - 0.4 * m),
                            2.0 * pi * (0.3 + 0.7 * m) * u);
            }
            break;
        }

        case WavetableBank::reso:
        {
            // The square makes the peak climb slowly at first, from harmonic 1.5 to 31.5, while
            // its width grows from 1.18 to 4.78.
            const double c = 1.5 + 30.0 * m * m;

            for (int h = 1; h <= topHarmonic; ++h)
            {
                const double a = (h - c) / (1.0 + 0.12 * c);
                setPartial (spectrum, h, (0.25 + 3.0 * std::exp (-a * a)) / h, 0.0);
            }
            break;
        }

        case WavetableBank::steps:
        default:
        {
            // A sine held at the centre of each of K steps, taken apart by a forward transform.
            int steps = (int) std::lround (16.0 - 13.0 * m);

            if (steps < 4)
                steps = 3;

            std::array<Complex, fftSize> staircase {};

            for (int n = 0; n < fftSize; ++n)
            {
                // With 3 steps, samples 0 to 682 fall in step 0 and hold sin (60 degrees), about
                // 0.866; the next steps hold 0 and -0.866.
                const double step = std::floor ((double) n * steps / fftSize);
                staircase[(size_t) n] = std::sin (2.0 * pi * (step / steps + 0.5 / steps));
            }

            fft.perform (staircase, -1);

            for (int h = 1; h <= topHarmonic; ++h)
            {
                // Neither transform direction normalises, so the division by 2048 happens here,
                // giving bins on the same scale as setPartial's.
                spectrum[(size_t) h] = staircase[(size_t) h] / (double) fftSize;
                spectrum[(size_t) (fftSize - h)] = std::conj (spectrum[(size_t) h]);
            }
            break;
        }
    }
}
} // namespace

void buildWavetableBank (WavetableBank& bank)
{
    bank.data.assign (WavetableBank::totalFloats, 0.0f);

    const Fft fft;
    std::array<Complex, fftSize> spectrum {};
    std::array<Complex, fftSize> work {};

    for (int t = 0; t < WavetableBank::numTables; ++t)
    {
        for (int f = 0; f < WavetableBank::numFrames; ++f)
        {
            fillSpectrum (spectrum, t, f, fft);
            float gain = 1.0f;

            for (int level = 0; level < WavetableBank::numLevels; ++level)
            {
                const int top = WavetableBank::highestHarmonic (level);
                // The transform overwrites its input, so each level starts from a cleared copy and
                // spectrum stays intact for the next one.
                work.fill ({});

                for (int h = 1; h <= top; ++h)
                {
                    work[(size_t) h] = spectrum[(size_t) h];
                    work[(size_t) (fftSize - h)] = spectrum[(size_t) (fftSize - h)];
                }

                fft.perform (work, +1);

                if (level == 0)
                {
                    // One gain per frame, from its fullest level: level 0 peaks at exactly 0.95 and
                    // the thinner levels keep the same scale.
                    double peak = 1.0e-9;

                    for (const auto& c : work)
                        peak = std::max (peak, std::abs (c.real()));

                    // The tiny starting peak keeps this division finite even for a silent frame; a
                    // peak of 1.9 gives a gain of 0.5.
                    gain = (float) (0.95 / peak);
                }

                float* out = bank.data.data() + WavetableBank::offset (t, f, level);

                for (int k = 0; k < fftSize; ++k)
                    out[k] = (float) work[(size_t) k].real() * gain;

                out[fftSize] = out[0];
            }
        }
    }
}

const WavetableBank& wavetableBank()
{
    // Filling the bank inside the initialiser lets the static be const, so callers share it
    // through a read-only reference.
    static const WavetableBank bank = [] {
        WavetableBank b;
        buildWavetableBank (b);
        return b;
    }();

    return bank;
}

} // namespace vyra
