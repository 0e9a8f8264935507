#pragma once
#include <GL/glew.h>

#include <memory>
#include <unordered_map>
#include <vector>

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
    // The smaller copies made here rather than by glGenerateMipmap: a software GL
    // draws them, building its drawing code afresh in every process (tens of ms).
    void setMipmapsOnCpu(bool on) { mipmapsOnCpu_ = on; }
    // Each smaller copy: half the size (at least 1), every pixel the rounded mean of
    // the up to four it covers. The first is half of `image`, the last 1 x 1.
    static std::vector<Image> mipmapChain(const Image& image);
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
    // The bound texture's smaller copies.
    void makeMipmaps(const Image& image);
    std::unordered_map<const Image*, Entry> entries_;
    GLuint white_ = 0;
    long uploads_ = 0;
    bool mipmapsOnCpu_ = false;
};

}  // namespace qf
