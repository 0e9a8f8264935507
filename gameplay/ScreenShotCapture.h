#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"

namespace qf {
class Camera;
}

// On the photo camera: takes its picture, shows it in the HUD and keeps it as a
// JPEG (quality 90) in the folder chosen by ApplicationPath and SubFolderName.
class ScreenShotCapture : public qf::Component {
public:
    enum Base { PersistentData = 0, TemporaryCache = 1, StreamingAssets = 2, ApplicationData = 3 };
    int ApplicationPath = PersistentData;
    std::string SubFolderName = "SpeedCaptures";
    std::string FileName = "SpeedCapture.jpg";
    qf::Ref<qf::Camera> m_Camera;

    static constexpr int kQuality = 90;

    void onFirstFrame() override;
    void CaptureWithCamera();
    // Forgets the last picture and who waits for it.
    void Clear();

    std::filesystem::path filePath() const;
    const qf::ImagePtr& lastPicture() const { return picture_; }
    // Called with each picture as it arrives (the HUD shows it).
    std::function<void(const qf::ImagePtr&)> onPicture;

    // Whole or not at all, the folder made on demand; false (and why, in `error`)
    // when it could not be written.
    static bool saveJpeg(const qf::Image& image, const std::filesystem::path& path, std::string& error);

private:
    qf::ImagePtr picture_;
};
