#pragma once
// What the later draws of a frame hide: boxes of pixels that a draw covers with opaque pixels,
// each marked with that draw's number in the frame. A draw before it need not write them.
#include <vector>

namespace engine {

class Occlusion {
  public:
    // Starts a frame `height` pixels high with nothing hidden.
    void clear(int height);
    // Draw number `draw` covers the pixels from (x0, y0) up to (x1, y1) with opaque ones.
    void hide(int x0, int y0, int x1, int y1, int draw);
    // Sorts the boxes into rows; once, after the last hide() and before asking.
    void settle();
    bool empty() const { return boxes_.empty(); }

    // Calls visible(a, b) for each part [a, b) of row y's pixels [x0, x1) that no draw after
    // `draw` hides, left to right.
    template <class Visible>
    void forEachVisible(int y, int x0, int x1, int draw, Visible visible) const;

  private:
    struct Box {
        int x0, y0, x1, y1, draw;
    };
    // Touching spans of a row are merged, keeping the earliest draw among them: the merged span
    // hides only what is drawn before that one.
    struct Span {
        int x0, x1, draw;
    };
    const std::vector<Span>* row(int y) const;

    std::vector<Box> boxes_;
    std::vector<std::vector<Span>> rows_;
};

template <class Visible>
void Occlusion::forEachVisible(int y, int x0, int x1, int draw, Visible visible) const {
    if (const std::vector<Span>* spans = row(y))
        for (const Span& span : *spans) {
            if (span.x1 <= x0 || span.draw <= draw) continue;
            if (span.x0 >= x1) break;
            if (span.x0 > x0) visible(x0, span.x0);
            x0 = span.x1;
            if (x0 >= x1) return;
        }
    visible(x0, x1);
}

} // namespace engine
