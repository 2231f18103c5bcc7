// Where a chart puts the label of a point (a level, a band's worst point): beside the point,
// inside the plotting area, clear of the labels placed before it and of the lines drawn
// there (the curve, a limit's curves, the marker). The rule apart from the drawing, so that
// it can be held to its promise by itself.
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
// Whether two boxes share more than an edge.
bool overlaps(const Box &a, const Box &b);

class LabelPlacer {
  public:
    // `area`: the plotting area; `textSize`: the type size in drawing units; `scale`: the
    // ratio of the chart's type to --plot's 13 units, which the gaps follow.
    LabelPlacer(const Box &area, double textSize, double scale);
    // A line drawn across the area, which a label keeps clear of where it can.
    void addLine(double x0, double y0, double x1, double y1);
    // A label placed by another rule (the marker's), which later labels keep clear of.
    void reserve(const Box &box);

    struct Placement {
        double x, baseline; // where the text starts (or ends, toLeft) and its baseline
        bool toLeft;        // the text ends at x, left of the point
        Box box;            // the text's box, as later labels keep clear of it
    };
    // The place of a label `textWidth` wide beside the point (px, py): above it to the
    // right, else above to the left, below to the right, below to the left, then each of
    // these a line further away; the first of them inside the area that no label placed
    // before covers and no line crosses, else the first that no label covers, else the first
    // inside the area, else the first. The label is kept for those placed after it.
    Placement place(double px, double py, double textWidth);

  private:
    bool crossesLine(const Box &box) const;

    Box area_;
    double textSize_, scale_;
    std::vector<Box> placed_;
    struct Segment {
        double x0, y0, x1, y1;
    };
    std::vector<Segment> lines_;
};

} // namespace tool

#endif
