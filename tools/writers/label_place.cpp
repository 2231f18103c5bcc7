#include "writers/label_place.h"

namespace tool {

bool segmentMeets(const Box &b, double x0, double y0, double x1, double y1) {
    // The part of the segment inside each pair of the box's edges, cut down in turn (Liang
    // and Barsky's clipping), is not empty.
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - b.x0, b.x1 - x0, y0 - b.y0, b.y1 - y0};
    double t0 = 0.0, t1 = 1.0;
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0) return false; // parallel to the edge and outside it
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0.0) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
    }
    return true;
}

bool overlaps(const Box &a, const Box &b) {
    return !(a.x1 <= b.x0 || a.x0 >= b.x1 || a.y1 <= b.y0 || a.y0 >= b.y1);
}

LabelPlacer::LabelPlacer(const Box &area, double textSize, double scale)
    : area_(area), textSize_(textSize), scale_(scale) {}

void LabelPlacer::addLine(double x0, double y0, double x1, double y1) {
    lines_.push_back({x0, y0, x1, y1});
}

void LabelPlacer::reserve(const Box &box) {
    placed_.push_back(box);
}

bool LabelPlacer::crossesLine(const Box &box) const {
    for (const Segment &l : lines_)
        if (segmentMeets(box, l.x0, l.y0, l.x1, l.y1)) return true;
    return false;
}

LabelPlacer::Placement LabelPlacer::place(double px, double py, double w) {
    const double s = scale_, fs = textSize_, gap = 8 * s;
    const double above = py - 8 * s, below = py + 8 * s + 0.75 * fs;
    const struct {
        bool toLeft;
        double baseline;
    } tries[] = {{false, above},      {true, above},      {false, below},      {true, below},
                 {false, above - fs}, {true, above - fs}, {false, below + fs}, {true, below + fs}};
    constexpr int kTries = sizeof tries / sizeof tries[0];
    // The text's box: from its baseline three quarters of the type size up, a quarter down.
    auto boxOf = [&](int i) {
        return Box{tries[i].toLeft ? px - gap - w : px + gap,
                   tries[i].toLeft ? px - gap : px + gap + w, tries[i].baseline - 0.75 * fs,
                   tries[i].baseline + 0.25 * fs};
    };
    int chosen = -1, uncovered = -1, inside = -1;
    for (int i = 0; i < kTries && chosen < 0; ++i) {
        const Box b = boxOf(i);
        if (b.x0 < area_.x0 || b.x1 > area_.x1 || b.y0 < area_.y0 || b.y1 > area_.y1) continue;
        if (inside < 0) inside = i;
        bool free = true;
        for (const Box &o : placed_)
            free = free && !overlaps(b, o);
        if (!free) continue;
        if (uncovered < 0) uncovered = i;
        if (!crossesLine(b)) chosen = i;
    }
    const int at = chosen >= 0 ? chosen : uncovered >= 0 ? uncovered : inside >= 0 ? inside : 0;
    const Box box = boxOf(at);
    placed_.push_back(box);
    return {tries[at].toLeft ? px - gap : px + gap, tries[at].baseline, tries[at].toLeft, box};
}

} // namespace tool
