// The base view of the headless toolkit: a rectangle in its superview with its
// look (background colour, alpha, hidden, corner radius, border, content mode,
// transform) and its subviews, which it owns. Nothing is drawn; every property
// is held so that tests, the screen dump and a later renderer can read it.
//
// Geometry follows the platform: a view stores its centre, its bounds and its
// transform; frame() is derived from them (with a transform: the bounding box
// of the transformed bounds). Views live in shared_ptr; the superview is weak.
//
// Subclasses hook in by overriding layoutSubviews (run by layoutIfNeeded when a
// layout was asked for), hitTest/pointInside, the touch handlers of Responder,
// the move hooks, and, for the screen dump, kind(), dumpFields() and
// dumpedSubviews(). All views are main-thread objects.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/ui/Color.h"
#include "platform/ui/Responder.h"

namespace platform {

class DrawingContext;
class GestureRecognizer;
class LayerAnimation;
class Window;

enum class ContentMode {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Redraw = 3,
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12,
};

// Autoresizing mask bits, as the platform numbers them.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1 << 0,
    AutoresizingFlexibleWidth = 1 << 1,
    AutoresizingFlexibleRightMargin = 1 << 2,
    AutoresizingFlexibleTopMargin = 1 << 3,
    AutoresizingFlexibleHeight = 1 << 4,
    AutoresizingFlexibleBottomMargin = 1 << 5,
};

class View : public Responder {
public:
    explicit View(Rect frame = {});
    ~View() override;

    // --- geometry
    Rect frame() const;
    void setFrame(const Rect& frame);
    const Rect& bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center) { center_ = center; }
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& transform) { transform_ = transform; }
    // A rotation about the z axis (the transform becomes that rotation).
    void setRotation(double radians) { transform_ = AffineTransform::rotation(radians); }
    double rotation() const { return transform_.angle(); }

    // --- look
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = std::move(color); }
    double alpha() const { return alpha_; }
    void setAlpha(double alpha) { alpha_ = alpha; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    // When the view's size changes, its subviews follow their autoresizing
    // masks (on unless turned off).
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool resizes) { autoresizesSubviews_ = resizes; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
    // The layer's look: rounded corners, a border.
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    const std::optional<Color>& borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<Color> color) { borderColor_ = std::move(color); }

    // --- hierarchy
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    // The window the view is in, or nullptr.
    std::shared_ptr<Window> window() const;
    // Adds on top of the subviews; a view already elsewhere moves here. Adding
    // the view itself or one of its ancestors is refused (it would be a cycle).
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubviewAtIndex(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewBelowSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewAboveSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void removeFromSuperview();
    bool isDescendantOfView(const View* view) const;
    // This view or the first descendant (depth first) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);

    // --- layout
    void setNeedsLayout() { needsLayout_ = true; }
    // Runs layoutSubviews when a layout was asked for, then the subviews'.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual Size sizeThatFits(Size size) const { (void)size; return bounds_.size; }
    void sizeToFit();

    // --- drawing
    // A view that draws itself overrides drawRect: it draws its content into
    // the context in its own coordinates (rect is the part to draw, normally
    // the bounds). The platform calls it when the view is drawn (a screenshot,
    // the screen dump's drawn texts); the base draws nothing. setNeedsDisplay
    // marks the content as changed, so the next drawing draws it anew.
    virtual void drawRect(DrawingContext& context, const Rect& rect) { (void)context; (void)rect; }
    void setNeedsDisplay() { needsDisplay_ = true; ++displayGeneration_; }
    bool needsDisplay() const { return needsDisplay_; }
    // Counts the setNeedsDisplay calls (tests see a redraw being asked for).
    unsigned displayGeneration() const { return displayGeneration_; }
    // Called by the platform once it has drawn the view.
    void didDisplay() { needsDisplay_ = false; }

    // --- hit testing and coordinates
    // The deepest visible, interactive descendant containing the point (in this
    // view's coordinates), or this view, or nullptr. Hidden views, views that
    // take no touches and views with alpha below 0.01 are skipped.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;
    // nullptr stands for window coordinates.
    Point convertPointToView(Point point, const View* to) const;
    Point convertPointFromView(Point point, const View* from) const;
    Rect convertRectToView(const Rect& rect, const View* to) const;

    // --- responder chain
    std::shared_ptr<Responder> nextResponder() const override;
    // Set by a view controller on its root view: the view's next responder.
    void setOwningController(std::weak_ptr<Responder> controller) { owningController_ = std::move(controller); }

    // --- gesture recognisers (owned by the view; see GestureRecognizer)
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

    // --- the layer's animations (see LayerAnimation): an animation added
    // under a key replaces the one there (which stops unfinished).
    void addAnimationForKey(std::shared_ptr<LayerAnimation> animation, const std::string& key);
    std::shared_ptr<LayerAnimation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();

    // --- screen dump
    // The kind shown at the start of the view's dump line ("View", "Label").
    virtual std::string kind() const { return "View"; }
    // Fields after the frame: text, image names, tag, states. The base adds
    // tag and background; subclasses call it and add their own.
    virtual void dumpFields(std::vector<std::string>& fields) const;
    // The views dumped beneath this one (normally the subviews).
    virtual std::vector<std::shared_ptr<View>> dumpedSubviews() const { return subviews_; }
    // The text a user reads on the view (a label's text, a button's title), by
    // which the console finds it; nothing for views without one.
    virtual std::optional<std::string> displayedText() const { return std::nullopt; }
    // A text as the dump shows it: in double quotes, with quotes, backslashes
    // and line breaks escaped.
    static std::string quoted(const std::string& text);

protected:
    // Hooks around moves in the hierarchy.
    virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) { (void)subview; }
    virtual void willRemoveSubview(View* subview) { (void)subview; }

private:
    friend class LayerAnimation;
    void attach(const std::shared_ptr<View>& view, size_t index);
    // Takes a finished animation off the layer without stopping it again.
    void dropAnimation(const LayerAnimation* animation);
    void notifyWindowChange();
    // Applies the subviews' autoresizing masks after a change of size.
    void sizeChangedFrom(Size old);
    // Point in the superview's coordinates from this view's, and back.
    Point toSuperview(Point p) const;
    Point fromSuperview(Point p) const;

    Point center_;
    Rect bounds_;
    AffineTransform transform_;
    std::optional<Color> backgroundColor_;
    std::optional<Color> borderColor_;
    double alpha_ = 1.0;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    int tag_ = 0;
    unsigned autoresizingMask_ = AutoresizingNone;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    bool hidden_ = false;
    bool userInteractionEnabled_ = true;
    bool clipsToBounds_ = false;
    bool opaque_ = true;
    bool multipleTouchEnabled_ = false;
    bool needsLayout_ = true;
    bool autoresizesSubviews_ = true;
    bool needsDisplay_ = true;
    unsigned displayGeneration_ = 0;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<View> superview_;
    std::weak_ptr<Responder> owningController_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    std::vector<std::pair<std::string, std::shared_ptr<LayerAnimation>>> animations_;
};

}  // namespace platform
