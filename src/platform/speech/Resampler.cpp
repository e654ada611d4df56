/*
 * Converts mono 16-bit samples from one rate to another through libsamplerate, applying a gain on
 * the way. The converter keeps its state between calls, so a stream can be fed in pieces, with the
 * last piece flagged to flush the rest.
 */
#include "platform/speech/Resampler.h"

#include <samplerate.h>

namespace pellox::speech {

// From 22050 to 44100 the ratio is 2. Without a valid ratio no converter is made, and process
// returns false.
Resampler::Resampler(int fromRate, int toRate, float gain)
    : ratio_(static_cast<double>(toRate) / fromRate), gain_(gain) {
    int error = 0;
    if (fromRate > 0 && toRate > 0 && src_is_valid_ratio(ratio_))
        state_ = src_new(SRC_SINC_FASTEST, 1, &error);
}

Resampler::~Resampler() {
    if (state_) src_delete(static_cast<SRC_STATE*>(state_));
}

bool Resampler::process(const int16_t* in, size_t count, bool last, std::vector<int16_t>& out) {
    out.clear();
    if (!state_) return false;
    inFloat_.resize(count);
    if (count > 0) src_short_to_float_array(in, inFloat_.data(), static_cast<int>(count));
    if (gain_ != 1.0f)
        for (float& sample : inFloat_) sample *= gain_;
    size_t offered = 0;
    // A flush can yield a filter's length of samples beyond what the input alone gives.
    outFloat_.resize(static_cast<size_t>(count * ratio_) + 1024);
    // Each pass offers the input not yet used and appends what came out. 1000 samples at ratio 2
    // get a buffer of 3024, reused by every pass.
    for (;;) {
        SRC_DATA data{};
        data.data_in = inFloat_.data() + offered;
        data.input_frames = static_cast<long>(count - offered);
        data.data_out = outFloat_.data();
        data.output_frames = static_cast<long>(outFloat_.size());
        data.src_ratio = ratio_;
        data.end_of_input = last ? 1 : 0;
        if (src_process(static_cast<SRC_STATE*>(state_), &data) != 0) return false;
        size_t start = out.size();
        out.resize(start + static_cast<size_t>(data.output_frames_gen));
        if (data.output_frames_gen > 0)
            src_float_to_short_array(outFloat_.data(), out.data() + start,
                                     static_cast<int>(data.output_frames_gen));
        offered += static_cast<size_t>(data.input_frames_used);
        bool inputDone = offered >= count;
        // A pass that neither takes nor gives anything would repeat forever.
        if (!inputDone && data.input_frames_used == 0 && data.output_frames_gen == 0) return false;
        // Without more input, the converter is drained once it gives nothing further.
        if (inputDone && (!last || data.output_frames_gen == 0)) break;
    }
    // Clears the filter's history so the next call starts a new stream.
    if (last) src_reset(static_cast<SRC_STATE*>(state_));
    return true;
}

}  // namespace pellox::speech
