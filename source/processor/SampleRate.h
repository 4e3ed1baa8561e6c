#pragma once

namespace solvar
{

/** The sample rate to work at: the given one when positive, else 44100 Hz (also for NaN). */
constexpr double usableSampleRate (double sampleRate) noexcept { return sampleRate > 0.0 ? sampleRate : 44100.0; }

/** The same in single precision; the test follows the conversion, so a rate that rounds to 0 counts as missing. */
constexpr float usableSampleRateFloat (double sampleRate) noexcept
{
    const auto fs = static_cast<float> (sampleRate);
    return fs > 0.0f ? fs : 44100.0f;
}

} // namespace solvar
