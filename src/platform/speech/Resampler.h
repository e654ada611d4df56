// Streaming sample-rate conversion of 16-bit mono PCM (libsamplerate).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pellox::speech {

class Resampler {
  public:
    // The gain scales every sample on the way, before the filter and the conversion back to
    // 16 bits: below 1 it leaves room for the filter's overshoot, which would clip.
    Resampler(int fromRate, int toRate, float gain = 1.0f);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    bool valid() const { return state_ != nullptr; }
    // Converts the next samples; `last` flushes what the filter still holds. The converted
    // samples replace the contents of out. False when the converter failed.
    bool process(const int16_t* in, size_t count, bool last, std::vector<int16_t>& out);

  private:
    void* state_ = nullptr;
    double ratio_;
    float gain_;
    std::vector<float> inFloat_;
    std::vector<float> outFloat_;
};

}  // namespace pellox::speech
