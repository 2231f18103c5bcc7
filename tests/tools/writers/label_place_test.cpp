// The rule that places a chart's labels (writers/label_place.h): a label never overlaps
// another label, never leaves the plotting area, keeps clear of the lines and marks drawn
// there, and moves away from its point, with a leader back to it, only where nothing nearer
// is clear.
#include "writers/label_place.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace tool;

// --plot's plotting area and type: 760 by 424 units from (100, 86), 13-unit type.
const Box kArea{100, 860, 86, 510};
constexpr double kType = 13, kScale = 1;

TEST(LabelPlace, SegmentMeetsABoxWhereItCrossesOrTouchesIt) {
    const Box b{10, 20, 10, 20};
    const struct {
        const char *name;
        double x0, y0, x1, y1;
        bool meets;
    } cases[] = {
        {"across it", 0, 15, 30, 15, true},
        {"inside it", 12, 12, 18, 18, true},
        {"ending on its edge", 0, 10, 10, 10, true},
        {"short of it", 0, 15, 9.9, 15, false},
        {"parallel to an edge, outside it", 0, 21, 30, 21, false},
        {"past a corner", 0, 8, 12, -4, false},
        {"diagonally through a corner", 5, 25, 25, 5, true},
        {"vertical, beside it", 21, 0, 21, 30, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.meets, segmentMeets(b, c.x0, c.y0, c.x1, c.y1));
        EXPECT_EQ(c.meets, segmentMeets(b, c.x1, c.y1, c.x0, c.y0)); // either way round
    }
}

struct Line {
    double x0, y0, x1, y1;
};
struct Mark {
    double x, y, r;
};
struct Label {
    double x, y, width;
};

// Each label's promise against what the scene drew: inside the area, over no other label,
// across no line and no other label's leader, clear of every mark.
void expectClear(const std::vector<LabelPlacer::Placement> &placed,
                 const std::vector<Label> &labels, const std::vector<Line> &lines,
                 const std::vector<Mark> &marks) {
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE("label " + std::to_string(i));
        const Box &b = placed[i].box;
        EXPECT_TRUE(placed[i].clear);
        EXPECT_TRUE(b.x0 >= kArea.x0 && b.x1 <= kArea.x1 && b.y0 >= kArea.y0 && b.y1 <= kArea.y1);
        for (size_t k = 0; k < placed.size(); ++k) {
            if (k == i) continue;
            EXPECT_FALSE(overlaps(b, placed[k].box)) << "label " << k;
            if (!placed[k].leader) continue;
            EXPECT_FALSE(
                segmentMeets(b, labels[k].x, labels[k].y, placed[k].leaderX, placed[k].leaderY))
                << "the leader of label " << k;
        }
        for (const Line &l : lines)
            EXPECT_FALSE(segmentMeets(b, l.x0, l.y0, l.x1, l.y1));
        for (const Mark &m : marks)
            EXPECT_FALSE(discMeets(b, m.x, m.y, m.r));
    }
}

// Scenes where room is left: every label finds a clear place, near its point where one is
// clear, further out with a leader where not.
TEST(LabelPlace, LabelsKeepClearOfEachOtherTheFrameTheLinesAndTheMarks) {
    const struct {
        const char *name;
        std::vector<Line> lines;
        std::vector<Mark> marks;
        std::vector<Label> labels;
        size_t leaders; // labels placed away from their point
    } cases[] = {
        {"one label on an empty graph", {}, {}, {{400, 300, 80}}, 0},
        // Eight places beside a point: the ninth label goes a row further out.
        {"nine labels at one point", {}, {}, std::vector<Label>(9, Label{400, 300, 80}), 5},
        // A point at the frame's top right corner: below it, to the left.
        {"a point in the top right corner", {}, {}, {{855, 90, 80}}, 0},
        {"a point in the bottom left corner", {}, {}, {{105, 505, 80}}, 0},
        // A curve rising through the point and two limit curves beside it, a band's worst
        // point between them: the places beside the point are all crossed.
        {"between two limit curves",
         {{100, 400, 860, 200}, {100, 380, 860, 180}, {100, 420, 860, 220}},
         {{480, 300, 8.25}},
         {{480, 300, 90}},
         1},
        // Two measured points right beside the level: the label keeps off them.
        {"points beside the level",
         {},
         {{400, 300, 8.1}, {430, 280, 5}, {370, 280, 5}, {430, 320, 5}, {370, 320, 5}},
         {{400, 300, 60}},
         1},
        // The marker through the places right of the point and a limit above: left, below.
        {"a marker and a limit",
         {{410, 86, 410, 510}, {100, 290, 860, 290}},
         {},
         {{400, 300, 60}},
         0},
        // Several levels close together along a curve, as on the attenuation graph.
        {"levels along a curve",
         {{100, 300, 400, 320}, {400, 320, 860, 300}},
         {{380, 319, 8.1}, {400, 320, 8.1}, {420, 319, 8.1}, {440, 318, 8.1}},
         {{380, 319, 50}, {400, 320, 50}, {420, 319, 50}, {440, 318, 50}},
         2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LabelPlacer placer(kArea, kType, kScale);
        for (const Line &l : c.lines)
            placer.addLine(l.x0, l.y0, l.x1, l.y1);
        for (const Mark &m : c.marks)
            placer.addMark(m.x, m.y, m.r);
        std::vector<LabelPlacer::Placement> placed;
        for (const Label &l : c.labels) {
            placed.push_back(placer.place(l.x, l.y, l.width));
            const LabelPlacer::Placement &p = placed.back();
            // A leader ends at the middle of the box's side facing the point.
            if (p.leader) {
                EXPECT_EQ(p.toLeft ? p.box.x1 : p.box.x0, p.leaderX);
                EXPECT_DOUBLE_EQ((p.box.y0 + p.box.y1) / 2, p.leaderY);
            }
        }
        expectClear(placed, c.labels, c.lines, c.marks);
        size_t leaders = 0;
        for (const LabelPlacer::Placement &p : placed)
            leaders += p.leader;
        EXPECT_EQ(c.leaders, leaders);
    }
}

// A plotting area narrower than a label beside its point on either side (the report's
// quarter-width figures): the label goes over or under the point, moved into the area, with
// a leader, clear of the lines beside the point.
TEST(LabelPlace, InANarrowAreaLabelsGoOverOrUnderTheirPoint) {
    const Box narrow{156, 408.8, 15.6, 254.6};
    LabelPlacer placer(narrow, 26, 2);
    // A band's two limit curves either side of the curve through the worst point.
    const std::vector<Line> lines = {
        {156, 200, 408.8, 120}, {156, 230, 408.8, 150}, {156, 170, 408.8, 90}};
    for (const Line &l : lines)
        placer.addLine(l.x0, l.y0, l.x1, l.y1);
    placer.addMark(282, 160, 16.5);
    const LabelPlacer::Placement p = placer.place(282, 160, 175);
    expectClear({p}, {{282, 160, 175}}, lines, {});
    EXPECT_TRUE(p.leader);
    EXPECT_TRUE(p.baseline < 160 - 26 || p.baseline > 160 + 26);
}

// A label keeps clear of another's leader: the second label's nearest places beside its
// point lie across the first one's leader, and it goes elsewhere.
TEST(LabelPlace, LabelsKeepClearOfLeaders) {
    LabelPlacer placer(kArea, kType, kScale);
    // A line through every place beside (400, 300) on the nearest rows sends the first label
    // further out with a leader.
    placer.addLine(100, 284, 860, 284);
    placer.addLine(100, 318, 860, 318);
    const LabelPlacer::Placement first = placer.place(400, 300, 60);
    ASSERT_TRUE(first.leader && first.clear);
    const LabelPlacer::Placement second = placer.place(440, 270, 40);
    EXPECT_TRUE(second.clear);
    EXPECT_FALSE(segmentMeets(second.box, 400, 300, first.leaderX, first.leaderY));
    EXPECT_FALSE(overlaps(second.box, first.box));
}

// Where nothing is clear (a curve zigzagging over the whole area), a label still goes where no
// other label lies, beside its point; where every place is taken, the first inside the area.
TEST(LabelPlace, WhereNothingIsClearNoLabelCoversAnother) {
    LabelPlacer placer(kArea, kType, kScale);
    for (double x = 100; x < 860; x += 2)
        placer.addLine(x, 86, x + 1, 510);
    std::vector<LabelPlacer::Placement> placed;
    for (int i = 0; i < 3; ++i)
        placed.push_back(placer.place(400, 300, 60));
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_FALSE(placed[i].clear);
        for (size_t k = 0; k < i; ++k)
            EXPECT_FALSE(overlaps(placed[i].box, placed[k].box));
    }
    // The nearest places in order: above right, above left, below right.
    EXPECT_FALSE(placed[0].toLeft);
    EXPECT_TRUE(placed[1].toLeft);
    EXPECT_GT(placed[2].baseline, 300.0);
    // A point off the area: the places over and under it, moved into the area, are the
    // only ones inside it.
    const LabelPlacer::Placement off = placer.place(2000, 300, 60);
    EXPECT_FALSE(off.clear);
    EXPECT_TRUE(off.leader);
    EXPECT_DOUBLE_EQ(kArea.x1 - 60, off.box.x0);
    // Numbers that are not numbers stop the search all the same.
    placer.place(NAN, NAN, 60);
}

} // namespace
