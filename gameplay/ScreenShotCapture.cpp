/*
 * Renders the object's camera into one shared image, puts it on the HUD's speed tracker, then
 * writes it to disk as a JPEG. The image is on show before the write starts, so a failed write
 * costs only the file and is reported on stderr.
 */
#include "gameplay/ScreenShotCapture.h"

#include <cstdio>
#include <memory>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RawImage.h"
#include "platform/AppServices.h"
#include "ui/CanvasManager.h"

using namespace qf;
namespace fs = std::filesystem;

void ScreenShotCapture::onFirstFrame() {
    if (!m_Camera) m_Camera = object().component<Camera>();
}

void ScreenShotCapture::Clear() {
    onPicture = nullptr;
    picture_.reset();
}

fs::path ScreenShotCapture::filePath() const {
    fs::path base;
    std::error_code ec;
    // With an error code the lookup returns an empty path instead of throwing, so a missing
    // temporary folder falls through to the data folder.
    if (ApplicationPath == TemporaryCache) base = fs::temp_directory_path(ec);
    // The game's own files are read-only: everything else goes to the data folder.
    if (base.empty()) base = AppServices::current().dataDirectory();
    return base / SubFolderName / FileName;
}

bool ScreenShotCapture::saveJpeg(const Image& image, const fs::path& path, std::string& error) {
    std::error_code ec;
    // The return value is false for a folder that already exists, so only ec tells a real failure.
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // The saver writes whole or not at all (a temporary file and a rename).
    if (!qf::saveJpeg(image, path.string(), kQuality)) {
        error = "the picture could not be written";
        return false;
    }
    return true;
}

void ScreenShotCapture::CaptureWithCamera() {
    Clear();
    // Looked up again for a capture that comes before the first frame.
    if (!m_Camera) m_Camera = object().component<Camera>();
    Camera* cam = m_Camera.get();
    Renderer* renderer = Engine::current().module<Renderer>();
    if (!cam || !renderer) return;
    // The camera's own size.
    auto image = std::make_shared<Image>(renderer->capture(*cam, 0, 0));
    picture_ = image;
    if (CanvasManager* hud = CanvasManager::instance.get())
        if (RawImage* raw = hud->speedTrackerRawImage.get()) raw->texture = image;
    if (onPicture) onPicture(picture_);
    std::string error;
    const fs::path path = filePath();
    if (!saveJpeg(*image, path, error))
        std::fprintf(stderr, "quillfarrow: the speed photo %s was not saved: %s\n", path.string().c_str(), error.c_str());
}
