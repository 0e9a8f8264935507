/*
 * Keeps one GL texture per image, keyed by the image's address, and hands it out through get(). An
 * entry is reused only while its owner is still that same image and its version matches; otherwise
 * it is rebuilt or uploaded again. Smaller copies are added when a scene first needs them. sweep()
 * drops entries that are dead or long unused, and calls that create or delete textures need the GL
 * context current.
 */
#include "engine/render/GLTextureCache.h"

#include <algorithm>

namespace qf {

GLTextureCache::~GLTextureCache() { clear(); }

// Resetting white_ to 0 lets get() create the pixel again, so the cache stays usable after a
// clear.
void GLTextureCache::clear() {
    for (auto& [k, e] : entries_) glDeleteTextures(1, &e.texture);
    entries_.clear();
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
}

// Fills the entry's existing texture name and leaves it bound, which makeMipmaps() depends on.
void GLTextureCache::upload(Entry& e, const Image& image, bool forScene) {
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    // These settings apply where no sampler object is bound; the scene's samplers override them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, image.mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Smaller copies for the scene's sampler: far textured surfaces neither shimmer
    // nor cost a full-size read per pixel. The overlay keeps sampling the full image,
    // so an image only it draws (most text and icons) goes without them: making them
    // is most of an upload's cost in software GL.
    e.mipmapped = forScene || image.mipmaps;
    // If a changed image is uploaded without copies, mipmapped turns false, so the next scene
    // request remakes them instead of reading levels of the old picture.
    if (e.mipmapped) makeMipmaps(image);
    e.version = image.version;
    ++uploads_;
}

std::vector<Image> GLTextureCache::mipmapChain(const Image& image) {
    std::vector<Image> chain;
    const Image* from = &image;
    // Runs until both sides are 1: a 4 x 1 image gives 2 x 1, then 1 x 1. An image that starts at
    // 1 x 1 gives an empty chain.
    while (from->width > 1 || from->height > 1) {
        const int w = std::max(1, from->width / 2), h = std::max(1, from->height / 2);
        Image half(w, h);
        const int fw = from->width, fh = from->height;
        for (int y = 0; y < h; ++y) {
            // Clamping repeats the only row of an image one pixel high, so the sum still has four
            // terms.
            const int y0 = std::min(2 * y, fh - 1), y1 = std::min(2 * y + 1, fh - 1);
            for (int x = 0; x < w; ++x) {
                const int x0 = std::min(2 * x, fw - 1), x1 = std::min(2 * x + 1, fw - 1);
                const uint8_t* a = &from->rgba[(size_t(y0) * fw + x0) * 4];
                const uint8_t* b = &from->rgba[(size_t(y0) * fw + x1) * 4];
                const uint8_t* c = &from->rgba[(size_t(y1) * fw + x0) * 4];
                const uint8_t* d = &from->rgba[(size_t(y1) * fw + x1) * 4];
                uint8_t* out = &half.rgba[(size_t(y) * w + x) * 4];
                // Adding 2 rounds to nearest: 1 + 1 + 1 + 0 gives (3 + 2) / 4 = 1. The sum is done
                // in int, so four values of 255 do not overflow.
                for (int k = 0; k < 4; ++k) out[k] = uint8_t((a[k] + b[k] + c[k] + d[k] + 2) / 4);
            }
        }
        chain.push_back(std::move(half));
        // Taken again after each push_back, which may move the vector's elements.
        from = &chain.back();
    }
    return chain;
}

void GLTextureCache::makeMipmaps(const Image& image) {
    if (!mipmapsOnCpu_) {
        glGenerateMipmap(GL_TEXTURE_2D);
        return;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int level = 0;
    // Level 0 is the full image, so the first copy goes to level 1.
    for (const Image& m : mipmapChain(image))
        glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, m.width, m.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m.rgba.data());
}

// Answers whether get() could return without an upload or new mipmaps. Its tests must stay in step
// with those in get().
bool GLTextureCache::has(const ImagePtr& image, bool forScene) const {
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->rgba.size() < size_t(image->width) * size_t(image->height) * 4)
        return true;  // drawn white
    auto it = entries_.find(image.get());
    return it != entries_.end() && it->second.texture && it->second.version == image->version &&
           it->second.owner.lock() == image && (it->second.mipmapped || !forScene);
}

GLuint GLTextureCache::get(const ImagePtr& image, long frame, bool forScene) {
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->rgba.size() < size_t(image->width) * size_t(image->height) * 4) {
        if (!white_) {
            const uint8_t px[4] = {255, 255, 255, 255};
            glGenTextures(1, &white_);
            glBindTexture(GL_TEXTURE_2D, white_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        return white_;
    }
    // Creates an empty entry with texture 0 for a new address, which the test below then fills.
    Entry& e = entries_[image.get()];
    // The same address may now hold another image: start afresh.
    if (e.texture && e.owner.lock() != image) {
        glDeleteTextures(1, &e.texture);
        e = Entry{};
    }
    if (!e.texture) {
        glGenTextures(1, &e.texture);
        e.owner = image;
        upload(e, *image, forScene);
    } else if (e.version != image->version) {
        upload(e, *image, forScene);
    } else if (forScene && !e.mipmapped) {
        // makeMipmaps() works on the bound texture, and no upload has bound it on this path.
        glBindTexture(GL_TEXTURE_2D, e.texture);
        makeMipmaps(*image);
        e.mipmapped = true;
    }
    e.lastUsed = frame;
    return e.texture;
}

// An entry's age must exceed maxAge: with maxAge 100 and last use at frame 50, it stays at frame
// 150 and goes at 151. A living image dropped here is uploaded again by the next get().
void GLTextureCache::sweep(long frame, long maxAge) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired() || frame - it->second.lastUsed > maxAge) {
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace qf
