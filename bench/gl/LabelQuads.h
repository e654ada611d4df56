// Label-like textured quads scattered over a 320 x 480 point view drawn at four times its
// size, and the 512 x 512 RGBA4444 atlas of 64 x 32 cells they read, as the point layers
// upload them: the drawing load the GL benchmarks measure.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/gl/GLES2.h"

struct LabelQuads {
    std::vector<float> positions, offsets, texcoords;
    std::vector<GLushort> indices;

    LabelQuads(int count, int32_t lon, int32_t lat) {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> x(-320 * 4, 320 * 4), y(-480 * 4, 480 * 4), cell(0, 127);
        for (int q = 0; q < count; ++q) {
            const float qLon = static_cast<float>(lon + x(rng)), qLat = static_cast<float>(lat + y(rng));
            const int c = cell(rng);
            const float u = static_cast<float>(c % 8) / 8.0f, v = static_cast<float>(c / 8) / 16.0f;
            for (int k = 0; k < 4; ++k) positions.insert(positions.end(), {qLon, qLat, 0});
            offsets.insert(offsets.end(), {-32, 16, 0, 32, 16, 0, -32, -16, 0, 32, -16, 0});
            texcoords.insert(texcoords.end(), {u, v, u + 0.125f, v, u, v + 0.0625f, u + 0.125f, v + 0.0625f});
            const auto b = static_cast<GLushort>(q * 4);
            indices.insert(indices.end(), {b, static_cast<GLushort>(b + 1), static_cast<GLushort>(b + 2),
                                           static_cast<GLushort>(b + 1), static_cast<GLushort>(b + 2),
                                           static_cast<GLushort>(b + 3)});
        }
    }

    // Uploads the atlas into a new texture with linear filters; the caller deletes it.
    static GLuint uploadAtlas() {
        std::vector<uint16_t> texels(512 * 512);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x) texels[y * 512 + x] = ((x / 4 + y / 4) % 2) ? 0x333F : 0xFFF8;
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 512, 512, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, texels.data());
        return texture;
    }
};
