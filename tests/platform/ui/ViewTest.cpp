// Views: hierarchy changes, geometry with transforms, coordinate conversion and
// hit testing past hidden, non-interactive and transparent views.
#include <gtest/gtest.h>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform {
namespace {

using ViewTest = test::UiFixture;

// Exercises the view tree from its structure to its geometry and touch handling. Views are linked
// with addSubview, and a subview list runs from back to front, an order that hit testing depends
// on. Positions pass from a view to its superview through frames and bounds origins, and a null
// target in a conversion means the window. The resizing test changes a parent's frame and reads
// the child's frame straight afterwards, with no separate layout call.
TEST_F(ViewTest, SubviewsMoveBetweenParentsAndRefuseCycles) {
    auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>();
    a->addSubview(c);
    b->addSubview(c);  // moves
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_EQ(c->superview(), b);
    c->addSubview(b);  // b is c's parent: refused
    EXPECT_TRUE(c->subviews().empty());
    b->addSubview(b);
    // The one subview is c: adding b to itself changed nothing.
    EXPECT_EQ(b->subviews().size(), 1u);

    auto d = std::make_shared<View>(), e = std::make_shared<View>();
    b->addSubview(d);
    // Index 0 is the back of the list, so e goes behind c and d.
    b->insertSubviewAtIndex(e, 0);
    EXPECT_EQ(b->subviews(), (std::vector<std::shared_ptr<View>>{e, c, d}));
    b->bringSubviewToFront(e);
    EXPECT_EQ(b->subviews(), (std::vector<std::shared_ptr<View>>{c, d, e}));
    // e is already a child of b, so this moves it rather than listing it twice.
    b->insertSubviewBelowSubview(e, c);
    EXPECT_EQ(b->subviews(), (std::vector<std::shared_ptr<View>>{e, c, d}));
    c->setTag(7);
    EXPECT_EQ(b->viewWithTag(7), c);
    c->removeFromSuperview();
    EXPECT_EQ(c->superview(), nullptr);
    EXPECT_EQ(b->subviews(), (std::vector<std::shared_ptr<View>>{e, d}));
}

// The centre is 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45. Moving it to the origin shifts the frame
// to -50, -25 and leaves the size alone.
TEST_F(ViewTest, FrameFollowsCentreBoundsAndTransform) {
    View v(Rect(10, 20, 100, 50));
    EXPECT_EQ(v.center(), (Point{60, 45}));
    v.setCenter({0, 0});
    EXPECT_EQ(v.frame(), Rect(-50, -25, 100, 50));
    // A quarter turn swaps the frame's width and height, as the frame is the box around the turned
    // view, while the bounds keep the untransformed 100 x 50. The checks allow a tolerance because
    // the sine and cosine are not exact in floating point.
    v.setRotation(M_PI / 2);
    Rect f = v.frame();
    EXPECT_NEAR(f.width(), 50, 1e-9);
    EXPECT_NEAR(f.height(), 100, 1e-9);
    EXPECT_NEAR(v.rotation(), M_PI / 2, 1e-12);
    EXPECT_EQ(v.bounds().size, (Size{100, 50}));
}

TEST_F(ViewTest, ConvertsPointsThroughOffsetsAndBounds) {
    auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    auto outer = std::make_shared<View>(Rect(10, 20, 200, 200));
    auto inner = std::make_shared<View>(Rect(5, 5, 50, 50));
    window->addSubview(outer);
    outer->addSubview(inner);
    // The offsets add up on the way to the window: 1 + 5 + 10 = 16 and 2 + 5 + 20 = 27.
    EXPECT_EQ(inner->convertPointToView({1, 2}, nullptr), (Point{16, 27}));
    EXPECT_EQ(inner->convertPointFromView({16, 27}, nullptr), (Point{1, 2}));
    outer->setBounds(Rect(0, 100, 200, 200));  // scrolled down by 100
    // The bounds origin is subtracted when leaving outer: 27 - 100 = -73.
    EXPECT_EQ(inner->convertPointToView({1, 2}, nullptr), (Point{16, -73}));
    // Converting into outer itself stops before its bounds origin is subtracted, so only inner's
    // offset of 5 counts.
    EXPECT_EQ(inner->convertPointToView({0, 0}, outer.get()), (Point{5, 5}));
    EXPECT_EQ(inner->window(), window);
}

TEST_F(ViewTest, HitTestSkipsHiddenNonInteractiveAndTransparentViews) {
    auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    window->makeKeyAndVisible();
    auto back = std::make_shared<View>(Rect(0, 0, 320, 480));
    auto target = std::make_shared<View>(Rect(10, 10, 100, 100));
    window->addSubview(back);
    back->addSubview(target);
    EXPECT_EQ(window->hitTest({50, 50}), target);

    // Each cover is laid over the target in front of it. If it blocks, the hit is the cover
    // itself; otherwise the touch must reach the target behind. Labels and image views let touches
    // through without any setting.
    struct Cover {
        const char* what;
        std::function<std::shared_ptr<View>()> make;
        bool blocks;
    };
    const Cover covers[] = {
        {"plain view", [] { return std::make_shared<View>(Rect(0, 0, 200, 200)); }, true},
        {"hidden view", [] { auto v = std::make_shared<View>(Rect(0, 0, 200, 200)); v->setHidden(true); return v; }, false},
        {"no interaction", [] { auto v = std::make_shared<View>(Rect(0, 0, 200, 200)); v->setUserInteractionEnabled(false); return v; }, false},
        {"transparent", [] { auto v = std::make_shared<View>(Rect(0, 0, 200, 200)); v->setAlpha(0.0); return v; }, false},
        {"label", [] { return std::make_shared<Label>(Rect(0, 0, 200, 200)); }, false},
        {"image view", [] { return std::make_shared<ImageView>(Rect(0, 0, 200, 200)); }, false},
    };
    for (const auto& c : covers) {
        auto cover = c.make();
        back->addSubview(cover);
        EXPECT_EQ(window->hitTest({50, 50}), c.blocks ? cover : target) << c.what;
        // Removed again so that the next cover is tested alone.
        cover->removeFromSuperview();
    }
    // A child of a view that takes no touches is unreachable too.
    auto off = std::make_shared<View>(Rect(0, 0, 200, 200));
    // The child would accept the touch by itself, but the search does not go into a parent with
    // interaction switched off.
    off->setUserInteractionEnabled(false);
    auto child = std::make_shared<View>(Rect(0, 0, 200, 200));
    off->addSubview(child);
    back->addSubview(off);
    EXPECT_EQ(window->hitTest({50, 50}), target);
    // Outside every view but the window.
    EXPECT_EQ(window->hitTest({400, 50}), nullptr);
}

// Neither view belongs to a controller, so the child hands on to its superview, and the parent,
// having none, ends the chain with null.
TEST_F(ViewTest, NextResponderIsTheControllerOfARootViewElseTheSuperview) {
    auto parent = std::make_shared<View>();
    auto child = std::make_shared<View>();
    parent->addSubview(child);
    EXPECT_EQ(child->nextResponder(), parent);
    EXPECT_EQ(parent->nextResponder(), nullptr);
}

TEST_F(ViewTest, SubviewsFollowTheirAutoresizingMasksWhenTheSuperviewResizes) {
    // The parent grows by 100 in width and 50 in height, and the flexible parts take up the
    // change: the width becomes 40 + 100 = 140, a left margin 30 + 100 = 130, a top margin 10 + 50
    // = 60. Two equal flexible margins get 50 each, giving x = 80. With no flags the child keeps
    // its frame and the space appears to its right and below.
    struct Case {
        unsigned mask;
        Rect after;
    };
    // A 40-wide child at x 30 in a 100 x 100 parent that grows to 200 x 150.
    const Case cases[] = {
        {AutoresizingNone, Rect(30, 10, 40, 30)},
        {AutoresizingFlexibleWidth, Rect(30, 10, 140, 30)},
        {AutoresizingFlexibleLeftMargin, Rect(130, 10, 40, 30)},
        {AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin, Rect(80, 10, 40, 30)},  // margins 30:30
        {AutoresizingFlexibleWidth | AutoresizingFlexibleHeight, Rect(30, 10, 140, 80)},
        {AutoresizingFlexibleTopMargin, Rect(30, 60, 40, 30)},
    };
    for (const auto& c : cases) {
        auto parent = std::make_shared<View>(Rect(0, 0, 100, 100));
        auto child = std::make_shared<View>(Rect(30, 10, 40, 30));
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrame(Rect(0, 0, 200, 150));
        EXPECT_EQ(child->frame(), c.after) << c.mask;
    }
    // A zero-sized flexible child takes the whole change; switched off, nothing moves.
    auto parent = std::make_shared<View>(Rect());
    // There is no old width to scale from here, as parent and child both start at 0, so the child
    // must gain the full 300. Its y and height stay, since only the width is flexible.
    auto label = std::make_shared<View>(Rect(0, 17, 0, 20));
    label->setAutoresizingMask(AutoresizingFlexibleWidth);
    parent->addSubview(label);
    parent->setFrame(Rect(10, 0, 300, 55));
    EXPECT_EQ(label->frame(), Rect(0, 17, 300, 20));
    parent->setAutoresizesSubviews(false);
    parent->setFrame(Rect(10, 0, 100, 55));
    // The parent shrank to 100, but the label keeps the 300 from the earlier resize.
    EXPECT_EQ(label->frame().width(), 300);
}

}  // namespace
}  // namespace platform
