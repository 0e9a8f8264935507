#pragma once
#include <GL/glew.h>

#include <memory>
#include <unordered_map>

#include "engine/render/Image.h"

namespace qf {

// GPU copies of images, refreshed when an image's version moves and dropped once
// the image itself is gone.
class GLTextureCache {
public:
    ~GLTextureCache();
    // The texture for an image (a white pixel for none).
    GLuint get(const ImagePtr& image, long frame);
    void sweep(long frame, long maxAge);
    void clear();

private:
    struct Entry {
        GLuint texture = 0;
        std::weak_ptr<const Image> owner;
        uint64_t version = 0;
        long lastUsed = 0;
    };
    void upload(Entry& e, const Image& image);
    std::unordered_map<const Image*, Entry> entries_;
    GLuint white_ = 0;
};

}  // namespace qf
