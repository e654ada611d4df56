// GL texture names waiting to be deleted. Any thread may hand a name in (a point layer
// gives its texture here when it goes, also on the parse thread); only the drawing thread
// deletes them. A name is kept with the generation of the context that made it, since
// the same number may name a live texture of a later context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class TextureDataPool {
  public:
    static TextureDataPool* Instance();

    // A texture made in the context of that generation. Ignores the name 0.
    void saveData(uint64_t contextGeneration, uint32_t textureName);
    // Deletes every waiting texture of the context the map draws in, oldest first, and
    // drops the others: their context is gone, or is not current to delete them in.
    // Drawing thread only, with the map's GL context current.
    void deleteData();
    size_t getTextureIndexCnt();

  private:
    struct Waiting {
        uint64_t contextGeneration;
        uint32_t name;
    };
    std::mutex m_poolLock;
    std::vector<Waiting> m_textureIndexDataPool;
};
