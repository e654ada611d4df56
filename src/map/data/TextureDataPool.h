// GL texture names waiting to be deleted. Any thread may hand a name in (a point layer
// gives its texture here when it goes); only the drawing thread deletes them, since GL
// names belong to the context current there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class TextureDataPool {
  public:
    static TextureDataPool* Instance();

    // Ignores 0.
    void saveData(uint32_t textureName);
    // Deletes every waiting texture, oldest first. Drawing thread only, with the map's
    // GL context current.
    void deleteData();
    size_t getTextureIndexCnt();

  private:
    std::mutex m_poolLock;
    std::vector<uint32_t> m_textureIndexDataPool;
};
