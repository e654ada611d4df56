#include "map/data/TextureDataPool.h"

#include "map/layers/LayerDraw.h"
#include "platform/gl/GLES2.h"

// Never destroyed: text data dropped at exit, when the block supply is released after
// the statics made later than it are gone, still hand their textures in.
TextureDataPool* TextureDataPool::Instance() {
    static TextureDataPool* instance = new TextureDataPool;
    return instance;
}

void TextureDataPool::saveData(uint64_t contextGeneration, uint32_t textureName) {
    if (textureName == 0) return;
    std::lock_guard<std::mutex> guard(m_poolLock);
    m_textureIndexDataPool.push_back({contextGeneration, textureName});
}

void TextureDataPool::deleteData() {
    const uint64_t current = MapLayer_GLContextGeneration();
    std::lock_guard<std::mutex> guard(m_poolLock);
    for (const Waiting& waiting : m_textureIndexDataPool) {
        if (current == 0 || waiting.contextGeneration != current) continue;
        const GLuint texture = waiting.name;
        glDeleteTextures(1, &texture);
    }
    m_textureIndexDataPool.clear();
}

size_t TextureDataPool::getTextureIndexCnt() {
    std::lock_guard<std::mutex> guard(m_poolLock);
    return m_textureIndexDataPool.size();
}
