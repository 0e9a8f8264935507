#include "engine/render/GLTextureCache.h"

namespace qf {

GLTextureCache::~GLTextureCache() { clear(); }

void GLTextureCache::clear() {
    for (auto& [k, e] : entries_) glDeleteTextures(1, &e.texture);
    entries_.clear();
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
}

void GLTextureCache::upload(Entry& e, const Image& image, bool forScene) {
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, image.mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Smaller copies for the scene's sampler: far textured surfaces neither shimmer
    // nor cost a full-size read per pixel. The overlay keeps sampling the full image,
    // so an image only it draws (most text and icons) goes without them: making them
    // is most of an upload's cost in software GL.
    e.mipmapped = forScene || image.mipmaps;
    if (e.mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
    e.version = image.version;
    ++uploads_;
}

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
        glBindTexture(GL_TEXTURE_2D, e.texture);
        glGenerateMipmap(GL_TEXTURE_2D);
        e.mipmapped = true;
    }
    e.lastUsed = frame;
    return e.texture;
}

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
