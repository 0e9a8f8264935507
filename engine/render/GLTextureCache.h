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
    // The texture for an image (a white pixel for none). `forScene`: with its smaller
    // copies, which the scene's sampler reads; the overlay reads the full image only.
    GLuint get(const ImagePtr& image, long frame, bool forScene = false);
    // On the GPU as the image is now.
    bool has(const ImagePtr& image, bool forScene = false) const;
    // Images sent to the GPU so far (new or changed).
    long uploads() const { return uploads_; }
    void sweep(long frame, long maxAge);
    void clear();

private:
    struct Entry {
        GLuint texture = 0;
        std::weak_ptr<const Image> owner;
        uint64_t version = 0;
        long lastUsed = 0;
        bool mipmapped = false;
    };
    void upload(Entry& e, const Image& image, bool forScene);
    std::unordered_map<const Image*, Entry> entries_;
    GLuint white_ = 0;
    long uploads_ = 0;
};

}  // namespace qf
