#include "map/data/TextureDataPool.h"

#include "platform/gl/GLES2.h"

TextureDataPool* TextureDataPool::Instance() {
    static TextureDataPool instance;
    return &instance;
}

void TextureDataPool::saveData(uint32_t textureName) {
    if (textureName == 0) return;
    std::lock_guard<std::mutex> guard(m_poolLock);
    m_textureIndexDataPool.push_back(textureName);
}

void TextureDataPool::deleteData() {
    std::lock_guard<std::mutex> guard(m_poolLock);
    for (const uint32_t name : m_textureIndexDataPool) {
        const GLuint texture = name;
        glDeleteTextures(1, &texture);
    }
    m_textureIndexDataPool.clear();
}

size_t TextureDataPool::getTextureIndexCnt() {
    std::lock_guard<std::mutex> guard(m_poolLock);
    return m_textureIndexDataPool.size();
}
