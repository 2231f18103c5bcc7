#include "writers/label_place.h"

#include <cmath>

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

bool segmentsCross(double ax0, double ay0, double ax1, double ay1, double bx0, double by0,
                   double bx1, double by1) {
    // Each segment's ends lie on either side of the other's line (or on it).
    auto side = [](double x0, double y0, double x1, double y1, double x, double y) {
        const double cross = (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
        return (cross > 0.0) - (cross < 0.0);
    };
    const int a0 = side(ax0, ay0, ax1, ay1, bx0, by0), a1 = side(ax0, ay0, ax1, ay1, bx1, by1);
    const int b0 = side(bx0, by0, bx1, by1, ax0, ay0), b1 = side(bx0, by0, bx1, by1, ax1, ay1);
    if (a0 == 0 && a1 == 0) // on one line: crossing where their boxes meet
        return segmentMeets(
            {std::fmin(bx0, bx1), std::fmax(bx0, bx1), std::fmin(by0, by1), std::fmax(by0, by1)},
            ax0, ay0, ax1, ay1);
    return a0 != a1 && b0 != b1 && a0 * a1 <= 0 && b0 * b1 <= 0;
}

bool overlaps(const Box &a, const Box &b) {
    return !(a.x1 <= b.x0 || a.x0 >= b.x1 || a.y1 <= b.y0 || a.y0 >= b.y1);
}

bool discMeets(const Box &b, double cx, double cy, double r) {
    // The box's point nearest the centre, and its distance.
    const double nx = std::fmin(std::fmax(cx, b.x0), b.x1),
                 ny = std::fmin(std::fmax(cy, b.y0), b.y1);
    return std::hypot(nx - cx, ny - cy) < r;
}

LabelPlacer::LabelPlacer(const Box &area, double textSize, double scale)
    : area_(area), textSize_(textSize), scale_(scale) {}

void LabelPlacer::addLine(double x0, double y0, double x1, double y1) {
    lines_.push_back({x0, y0, x1, y1});
}

void LabelPlacer::addMark(double cx, double cy, double r) {
    marks_.push_back({cx, cy, r});
}

void LabelPlacer::reserve(const Box &box) {
    placed_.push_back(box);
}

// The clearance a label keeps from the lines beyond its box: the halo under its letters and
// as much again, a quarter of the type size.
Box LabelPlacer::padded(const Box &box) const {
    const double pad = 0.25 * textSize_;
    return {box.x0 - pad, box.x1 + pad, box.y0 - pad, box.y1 + pad};
}

bool LabelPlacer::crossesLine(const Box &unpadded) const {
    const Box box = padded(unpadded);
    for (const Segment &l : lines_)
        if (segmentMeets(box, l.x0, l.y0, l.x1, l.y1)) return true;
    return false;
}

bool LabelPlacer::meetsMark(const Box &box) const {
    for (const Mark &m : marks_)
        if (discMeets(box, m.cx, m.cy, m.r)) return true;
    return false;
}

LabelPlacer::Placement LabelPlacer::place(double px, double py, double w) {
    const double s = scale_, fs = textSize_, gap = 8 * s;
    const double above = py - 8 * s, below = py + 8 * s + 0.75 * fs;
    // Row `row` (that many lines further out) above or below the point, right or left of it,
    // `shift` half its width further aside; or (`centred`) a line or more above or below it,
    // over it and moved into the area where the area is narrow.
    auto placeAt = [&](int row, int shift, bool under, bool toLeft, bool centred = false) {
        const double baseline = under ? below + row * fs : above - row * fs;
        const double aside = gap + shift * w / 2;
        Placement p{};
        p.toLeft = toLeft;
        p.x = toLeft ? px - aside : px + aside;
        p.baseline = baseline;
        // The text's box: from its baseline three quarters of the type size up, a quarter
        // down.
        p.box = {toLeft ? px - aside - w : px + aside, toLeft ? px - aside : px + aside + w,
                 baseline - 0.75 * fs, baseline + 0.25 * fs};
        if (centred) {
            const double x0 = std::fmax(area_.x0, std::fmin(px - w / 2, area_.x1 - w));
            p.toLeft = false;
            p.x = x0;
            p.box.x0 = x0;
            p.box.x1 = x0 + w;
        }
        p.leader = row >= 1 || shift >= 1 || centred;
        p.leaderX = centred    ? std::fmin(std::fmax(px, p.box.x0), p.box.x1)
                    : p.toLeft ? p.box.x1
                               : p.box.x0;
        p.leaderY = centred ? (under ? p.box.y0 : p.box.y1) : (p.box.y0 + p.box.y1) / 2;
        return p;
    };
    auto inside = [&](const Box &b) {
        return b.x0 >= area_.x0 && b.x1 <= area_.x1 && b.y0 >= area_.y0 && b.y1 <= area_.y1;
    };
    // What lies in a place's way, weighed: a mark under the label hides it; a leader across
    // a label or another leader reads as a wrong one; a leader past a mark less so; a line
    // under the label stays visible through its halo.
    auto faults = [&](const Placement &p) {
        int f = meetsMark(p.box) ? 8 : 0;
        if (p.leader) {
            bool acrossText = false, pastMark = false;
            for (const Box &o : placed_)
                acrossText = acrossText || segmentMeets(o, px, py, p.leaderX, p.leaderY);
            // (Leaders from the same point meet only there.)
            for (const Segment &l : leaders_)
                acrossText = acrossText ||
                             ((l.x0 != px || l.y0 != py) &&
                              segmentsCross(px, py, p.leaderX, p.leaderY, l.x0, l.y0, l.x1, l.y1));
            for (const Mark &m : marks_)
                pastMark =
                    pastMark || (std::hypot(m.cx - px, m.cy - py) > m.r &&
                                 segmentMeets({m.cx - m.r, m.cx + m.r, m.cy - m.r, m.cy + m.r}, px,
                                              py, p.leaderX, p.leaderY));
            f += (acrossText ? 4 : 0) + (pastMark ? 2 : 0);
        }
        return f + (crossesLine(p.box) ? 1 : 0);
    };
    bool haveBest = false, haveWithin = false, found = false;
    int least = 0;
    Placement best{}, within{};
    // The places by their distance from the point, in steps of a line or half a width (row
    // plus shift), nearer rows first within a step; bounded, whatever the numbers (a point
    // that is not a number, no type size).
    constexpr int kRows = 32, kShifts = 8;
    for (int step = 0; step <= kRows + kShifts && !found; ++step)
        for (int shift = 0; shift <= step && shift <= kShifts && !found; ++shift) {
            const int row = step - shift;
            if (row > kRows) continue;
            // Beside the point, then over and under it where a line or more away.
            for (int side = 0; side < (shift == 0 && row >= 1 ? 6 : 4) && !found; ++side) {
                const Placement p = side < 4 ? placeAt(row, shift, side >= 2, side % 2 == 1)
                                             : placeAt(row, 0, side == 5, false, true);
                if (!inside(p.box)) continue;
                if (!haveWithin) within = p, haveWithin = true;
                bool free = true;
                for (const Box &o : placed_)
                    free = free && !overlaps(p.box, o);
                if (!free) continue;
                const int f = faults(p);
                if (!haveBest || f < least) {
                    best = p;
                    least = f;
                    haveBest = true;
                }
                found = f == 0;
            }
        }
    Placement p = haveBest ? best : haveWithin ? within : placeAt(0, 0, false, false);
    p.clear = found;
    placed_.push_back(p.box);
    if (p.leader) {
        addLine(px, py, p.leaderX, p.leaderY);
        leaders_.push_back({px, py, p.leaderX, p.leaderY});
    }
    return p;
}

} // namespace tool
