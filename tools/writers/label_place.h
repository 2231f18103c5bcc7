// Where a chart puts the label of a point (a level, a band's worst point): beside the point,
// inside the plotting area, clear of the labels placed before it, of the lines drawn there
// (the curve, a limit's lines, the marker, the leaders of other labels) and of the marks
// (measured points, levels, rings); where nothing beside the point is clear, further away
// with a leader line back to it. The rule apart from the drawing, so that it can be held to
// its promise by itself.
#ifndef DAR_TOOLS_LABEL_PLACE_H
#define DAR_TOOLS_LABEL_PLACE_H

#include <vector>

namespace tool {

// A rectangle in drawing units: x0 to x1 across, y0 to y1 down (y grows downwards).
struct Box {
    double x0, x1, y0, y1;
};

// Whether the segment from (x0, y0) to (x1, y1) meets the box, its edges included.
bool segmentMeets(const Box &box, double x0, double y0, double x1, double y1);
// Whether the segments from (ax0, ay0) to (ax1, ay1) and from (bx0, by0) to (bx1, by1) meet.
bool segmentsCross(double ax0, double ay0, double ax1, double ay1, double bx0, double by0,
                   double bx1, double by1);
// Whether two boxes share more than an edge.
bool overlaps(const Box &a, const Box &b);
// Whether the disc of radius r about (cx, cy) reaches into the box.
bool discMeets(const Box &box, double cx, double cy, double r);

class LabelPlacer {
  public:
    // `area`: the plotting area; `textSize`: the type size in drawing units; `scale`: the
    // ratio of the chart's type to --plot's 13 units, which the gaps follow.
    LabelPlacer(const Box &area, double textSize, double scale);
    // A line drawn across the area, which a label keeps clear of.
    void addLine(double x0, double y0, double x1, double y1);
    // A mark (a point, a ring, a level's square) within radius r of (cx, cy), which a label
    // keeps clear of.
    void addMark(double cx, double cy, double r);
    // Text placed by another rule (the marker's label, a shaded stretch's), which later
    // labels keep clear of.
    void reserve(const Box &box);

    struct Placement {
        double x, baseline; // where the text starts (or ends, toLeft) and its baseline
        bool toLeft;        // the text ends at x, left of the point
        Box box;            // the text's box
        // Placed a line or more further from its point than the nearest places: a leader runs
        // from the point towards (leaderX, leaderY), the middle of the box's side facing it.
        bool leader;
        double leaderX, leaderY;
        bool clear; // no label, line or mark is in its way
    };
    // The place of a label `textWidth` wide beside the point (px, py): above it to the
    // right, else above to the left, below to the right, below to the left, then each of
    // these a line further away or half its width further aside, and so on, nearer first,
    // each but the nearest four with a leader. Of those inside the area that no label placed
    // before covers, the first that nothing is in the way of: no line crosses it, no mark
    // reaches into it, and its leader passes no other mark, label or leader; where none is,
    // the first with the least in its way (a mark under it counts most, then its leader
    // across a label or another leader, then past a mark, then a line under it); where every
    // place is covered, the first inside the area; else the first. The label and its leader
    // are kept for those placed after it.
    Placement place(double px, double py, double textWidth);

  private:
    Box padded(const Box &box) const;
    bool crossesLine(const Box &box) const;
    bool meetsMark(const Box &box) const;

    Box area_;
    double textSize_, scale_;
    std::vector<Box> placed_;
    struct Segment {
        double x0, y0, x1, y1;
    };
    std::vector<Segment> lines_, leaders_;
    struct Mark {
        double cx, cy, r;
    };
    std::vector<Mark> marks_;
};

} // namespace tool

#endif
