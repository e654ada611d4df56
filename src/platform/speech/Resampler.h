// Streaming sample-rate conversion of 16-bit mono PCM (libsamplerate).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pellox::speech {

class Resampler {
  public:
    Resampler(int fromRate, int toRate);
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
    std::vector<float> inFloat_;
    std::vector<float> outFloat_;
};

}  // namespace pellox::speech
