// Build step: speaks each line of the prompt table with the speech kit and writes
// "<number>.wav" (16000 Hz, 16-bit, mono) into the bundle.
//   make_prompts <speech resource> <prompt table> <output folder>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/Wav.h"
#include "platform/speech/SpeechKit.h"

namespace {

// Turns a table of numbered texts into wave files with one speech engine. The engine reads its
// resource through readResource, which gets the open file as context and returns 0 if the seek
// fails, and delivers audio through collect, which appends to a vector owned by main. For each
// line main empties that vector, has the text spoken, trims the silence and writes the file. The
// vector, the heap and the resource file must therefore outlive the engine. A bad line is reported
// and skipped, and the exit status remembers it.
int readResource(void* context, void* buffer, uint32_t offset, uint32_t length) {
    auto* file = static_cast<std::FILE*>(context);
    if (std::fseek(file, offset, SEEK_SET) != 0) return 0;
    std::fread(buffer, 1, length, file);
    return 1;
}

// Appends, so speech delivered in several pieces stays in order. The size is in bytes: 640 bytes
// add 320 samples.
int collect(void* cbParam, uint32_t, const void* pcm, uint32_t bytes) {
    auto* samples = static_cast<std::vector<int16_t>*>(cbParam);
    const auto* p = static_cast<const int16_t*>(pcm);
    samples->insert(samples->end(), p, p + bytes / sizeof(int16_t));
    return 0;
}

// Leads are joined to the speech after them: drop the voice's silence around the word,
// keeping 20 ms on each side.
void trimSilence(std::vector<int16_t>& samples) {
    const int threshold = 256;
    // 320 samples at 16000 Hz are 20 ms.
    const size_t pad = 320;
    size_t first = 0;
    while (first < samples.size() && std::abs(samples[first]) < threshold) ++first;
    size_t last = samples.size();
    while (last > first && std::abs(samples[last - 1]) < threshold) --last;
    // Nothing reached the threshold, so the samples stay as they are and do not become an empty
    // prompt.
    if (first == last) return;
    // Clamped at both ends, as an unsigned subtraction below zero would wrap. With 16,000 samples
    // and speech from 1,000 up to 9,000, the range 680 to 9,320 is kept; speech starting at 100
    // keeps everything from 0.
    first = first > pad ? first - pad : 0;
    last = last + pad < samples.size() ? last + pad : samples.size();
    samples = std::vector<int16_t>(samples.begin() + static_cast<long>(first),
                                   samples.begin() + static_cast<long>(last));
}

bool writeWav(const std::string& path, const std::vector<int16_t>& samples) {
    auto bytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    auto header = pellox::audio::makeWavHeader(pellox::audio::kPromptFormat, bytes);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
    // One test is enough, because a stream that failed to open or to write stays failed.
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <speech resource> <prompt table> <output folder>\n", argv[0]);
        return 2;
    }
    std::FILE* resource = std::fopen(argv[1], "rb");
    if (!resource) {
        std::fprintf(stderr, "make_prompts: cannot open %s\n", argv[1]);
        return 1;
    }
    std::vector<int16_t> samples;
    std::vector<uint8_t> heap(128000);
    SpeechKit_ResPack pack;
    pack.context = resource;
    pack.read = readResource;
    SpeechKit_Handle engine = nullptr;
    // The calls run in order and stop at the first failure, so no parameter is set on an engine
    // that was not created. The address of samples given here is what collect receives as cbParam.
    if (SpeechKit_Create(&engine, heap.data(), static_cast<uint32_t>(heap.size()), &samples, &pack, 1) != 0 ||
        SpeechKit_SetParam(engine, SPEECHKIT_PARAM_OUTPUT_FN, reinterpret_cast<intptr_t>(&collect)) != 0 ||
        SpeechKit_SetParam(engine, SPEECHKIT_PARAM_CODEPAGE, SPEECHKIT_CODEPAGE_UTF8) != 0) {
        std::fprintf(stderr, "make_prompts: the speech engine does not start\n");
        return 1;
    }
    std::ifstream table(argv[2]);
    std::string line;
    int made = 0;
    int status = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        unsigned number = 0;
        std::string text;
        // The number must be 1 to 16, and the rest of the line after the blanks is the text, inner
        // spaces included: "3 turn left" gives 3 and "turn left".
        if (!(fields >> number) || number < 1 || number > 16 || !std::getline(fields >> std::ws, text) ||
            text.empty()) {
            std::fprintf(stderr, "make_prompts: bad line: %s\n", line.c_str());
            status = 1;
            continue;
        }
        // Without this, a prompt would begin with the speech of the one before, since collect only
        // appends.
        samples.clear();
        std::string path = std::string(argv[3]) + "/" + std::to_string(number) + ".wav";
        if (SpeechKit_SynthText(engine, text.data(), static_cast<uint32_t>(text.size())) != 0 ||
            samples.empty()) {
            std::fprintf(stderr, "make_prompts: prompt %u was not spoken\n", number);
            status = 1;
            continue;
        }
        trimSilence(samples);
        if (!writeWav(path, samples)) {
            std::fprintf(stderr, "make_prompts: cannot write %s\n", path.c_str());
            status = 1;
            continue;
        }
        ++made;
    }
    // The engine ends before the file it reads from is closed.
    SpeechKit_Exit(engine);
    std::fclose(resource);
    // Also catches a table that is too short or could not be opened: no lines are read then, and 0
    // of 16 is reported.
    if (made != 16) {
        std::fprintf(stderr, "make_prompts: %d of 16 prompts made\n", made);
        status = 1;
    }
    return status;
}
