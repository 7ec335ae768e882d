// Headless runs: a view of the asked size without a window, frames as fast as they go, and
// pictures drawn into a surface in memory only when a screenshot is taken.
#include "engine/core/Director.h"
#include "engine/platform/Frontend.h"
#include "engine/platform/SurfaceRenderer.h"

namespace engine {

namespace {

class HeadlessFrontend : public Frontend {
  public:
    bool open(const RunOptions& options, std::string&) override {
        Size size(float(options.width ? options.width : 800),
                  float(options.height ? options.height : 480));
        View::setFactory(
            [size](const std::string& title) { return createAutoreleased<View>(title, size); });
        return true;
    }

    bool begin(Session& session, std::string&) override {
        session.setPictureSource([this](std::string& problem) { return picture(problem); });
        session_ = &session;
        return true;
    }

    bool pass(std::string& error) override { return !session_->isOver() && session_->step(error); }

  private:
    // A renderer of the view's current size.
    FrameRenderer* picture(std::string& error) {
        View* view = Director::instance().getOpenGLView();
        Size frame = view ? view->getFrameSize() : Director::instance().getVisibleSize();
        int w = int(frame.width), h = int(frame.height);
        if (!offscreen_ || w != width_ || h != height_) {
            offscreen_ = SurfaceRenderer::create(w, h, error);
            width_ = w, height_ = h;
        }
        return offscreen_.get();
    }

    Session* session_ = nullptr;
    std::unique_ptr<SurfaceRenderer> offscreen_;
    int width_ = 0, height_ = 0;
};

} // namespace

std::unique_ptr<Frontend> makeHeadlessFrontend() {
    return std::make_unique<HeadlessFrontend>();
}

} // namespace engine
