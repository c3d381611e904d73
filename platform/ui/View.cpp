// Geometry, hierarchy, layout passes and hit testing of the base view.
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/Window.h"

namespace platform {

// Keeps a tree of views in which a parent holds its children strongly and a child holds its parent
// weakly, and derives frames, touches and coordinates from the stored centre, bounds and
// transform. A change of size marks the view for layout and at once resizes the children by their
// masks, which can carry on down the tree. Insertions go through attach, which keeps the list, the
// parent link and the move hooks in step. The order of the children is their stacking order, with
// the last on top. Conversions between views pass through the coordinates of the window or root.
View::View(Rect frame) { setFrame(frame); }

View::~View() = default;

Rect View::frame() const {
    Size s = bounds_.size;
    if (transform_.isIdentity()) return Rect(center_.x - s.width / 2, center_.y - s.height / 2, s.width, s.height);
    // The bounding box of the transformed bounds, around the centre.
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    // A view of 100 by 50 turned by a quarter has corners at x -25 and 25 and y -50 and 50, so its
    // frame is 50 by 100 around the same centre.
    for (Point corner : {Point{-s.width / 2, -s.height / 2}, Point{s.width / 2, -s.height / 2},
                         Point{-s.width / 2, s.height / 2}, Point{s.width / 2, s.height / 2}}) {
        Point p = transform_.apply(corner);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return Rect(center_.x + minX, center_.y + minY, maxX - minX, maxY - minY);
}

// The origin of the bounds is kept, and a mere move triggers neither layout nor autoresizing. The
// size is stored as given, before the transform.
void View::setFrame(const Rect& frame) {
    Size old = bounds_.size;
    bounds_.size = frame.size;
    center_ = {frame.midX(), frame.midY()};
    if (frame.size != old) sizeChangedFrom(old);
}

// The centre stays put, so a new size grows or shrinks the view evenly around it. Changing only
// the origin shifts the coordinates of the subviews without asking for a layout.
void View::setBounds(const Rect& bounds) {
    Size old = bounds_.size;
    bounds_ = bounds;
    if (bounds.size != old) sizeChangedFrom(old);
}

namespace {

// One axis of the platform's autoresizing: the change of the superview's
// length goes to the flexible parts (leading margin, length, trailing
// margin) in proportion to their lengths, or evenly when they are all 0.
void resizeAxis(double& origin, double& length, double oldTotal, double delta, bool flexLead, bool flexLength,
                bool flexTrail) {
    double trail = oldTotal - origin - length;
    // A child that sticks out has a negative margin, which counts as 0 so that it gets no share in
    // the wrong direction.
    double parts[3] = {flexLead ? std::max(0.0, origin) : 0, flexLength ? std::max(0.0, length) : 0,
                       flexTrail ? std::max(0.0, trail) : 0};
    int flexible = int(flexLead) + int(flexLength) + int(flexTrail);
    if (flexible == 0) return;
    double sum = parts[0] + parts[1] + parts[2];
    // With origin 20, length 60, an old total of 100 and a delta of 40, all parts flexible, the
    // shares are 8, 24 and 8: the origin becomes 28 and the length 84, leaving 28 of the new 140
    // behind.
    auto share = [&](int i, bool flex) { return !flex ? 0.0 : sum > 0 ? delta * parts[i] / sum : delta / flexible; };
    // The trailing share is not stored; it is simply what the new origin and length leave over.
    origin += share(0, flexLead);
    length = std::max(0.0, length + share(1, flexLength));
}

}  // namespace

// Expects bounds_ to hold the new size already, since the deltas are taken against it. The layout
// flag is set even when autoresizing is off.
void View::sizeChangedFrom(Size old) {
    needsLayout_ = true;
    if (!autoresizesSubviews_) return;
    double dw = bounds_.size.width - old.width, dh = bounds_.size.height - old.height;
    for (const auto& child : subviews_) {
        unsigned mask = child->autoresizingMask();
        if (mask == AutoresizingNone) continue;
        Rect f = child->frame();
        double x = f.x(), y = f.y(), w = f.width(), h = f.height();
        resizeAxis(x, w, old.width, dw, mask & AutoresizingFlexibleLeftMargin, mask & AutoresizingFlexibleWidth,
                   mask & AutoresizingFlexibleRightMargin);
        resizeAxis(y, h, old.height, dh, mask & AutoresizingFlexibleTopMargin, mask & AutoresizingFlexibleHeight,
                   mask & AutoresizingFlexibleBottomMargin);
        Rect resized(x, y, w, h);
        // Setting the frame calls this method on the child if its size changed, so the masks apply
        // through the whole subtree.
        if (resized != f) child->setFrame(resized);
    }
}

// The walk starts at the view itself, so a window is its own window.
std::shared_ptr<Window> View::window() const {
    for (const View* v = this; v;) {
        if (auto w = dynamic_cast<const Window*>(v)) {
            return std::const_pointer_cast<Window>(w->sharedAs<const Window>());
        }
        auto up = v->superview_.lock();
        v = up.get();
    }
    return nullptr;
}

void View::addSubview(const std::shared_ptr<View>& view) { attach(view, subviews_.size()); }

void View::insertSubviewAtIndex(const std::shared_ptr<View>& view, size_t index) { attach(view, index); }

// A sibling that is not a subview here puts the view on top instead of failing.
void View::insertSubviewBelowSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    // This index counts the list before any move; attach corrects it when the view is already a
    // child.
    attach(view, static_cast<size_t>(it - subviews_.begin()));
}

void View::insertSubviewAboveSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    attach(view, static_cast<size_t>(it - subviews_.begin()) + 1);
}

// The view must be held by a shared_ptr already, because the parent link comes from
// shared_from_this; a constructor therefore cannot add subviews.
void View::attach(const std::shared_ptr<View>& view, size_t index) {
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    std::shared_ptr<View> keep = view;  // survives its removal from an old superview
    // Read before the view leaves its old parent, as the old window can no longer be found
    // afterwards.
    auto oldWindow = view->window();
    if (view->superview_.lock().get() == this) {
        // A move within this view: only the order changes.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        size_t from = static_cast<size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // Erasing moves the later entries down by one. Placing A above B in A, B, C asks for index
        // 2, which becomes 1 and gives B, A, C. No hooks run for such a move.
        if (index > from) --index;
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), keep);
        return;
    }
    view->willMoveToSuperview(this);
    if (auto old = view->superview_.lock()) {
        // Runs while the view is still in the old list and still linked to its old parent, so the
        // hook can look at both.
        old->willRemoveSubview(view.get());
        auto& siblings = old->subviews_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), view), siblings.end());
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    view->superview_ = std::static_pointer_cast<View>(shared_from_this());
    view->didMoveToSuperview();
    // A move between parents in the same window sends no window notice. The links must be in place
    // by now, because window() follows them.
    if (view->window() != oldWindow) view->notifyWindowChange();
    didAddSubview(view.get());
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    // Turns A, B, C into B, C, A for A; the others keep their order, and no move hooks run.
    std::rotate(it, it + 1, subviews_.end());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    // Turns A, B, C into C, A, B for C.
    std::rotate(subviews_.begin(), it, it + 1);
}

void View::removeFromSuperview() {
    auto old = superview_.lock();
    if (!old) return;
    auto self = std::static_pointer_cast<View>(shared_from_this());  // alive until the hooks ran
    // Must be asked before the parent link is cut. The two "will" hooks below still see the old
    // hierarchy, and didMoveToSuperview sees the view without a parent.
    bool hadWindow = window() != nullptr;
    willMoveToSuperview(nullptr);
    old->willRemoveSubview(this);
    auto& siblings = old->subviews_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    superview_.reset();
    didMoveToSuperview();
    if (hadWindow) notifyWindowChange();
}

// Tells the view first and then its descendants, parents before children.
void View::notifyWindowChange() {
    didMoveToWindow();
    auto children = subviews_;  // a hook may change the list
    for (auto& child : children) child->notifyWindowChange();
}

bool View::isDescendantOfView(const View* view) const {
    if (!view) return false;
    for (const View* v = this; v;) {
        if (v == view) return true;
        auto up = v->superview_.lock();
        v = up.get();
    }
    return false;
}

// Tags start at 0, so a search for 0 stops at the first view without a tag, often this one.
std::shared_ptr<View> View::viewWithTag(int tag) {
    if (tag_ == tag) return std::static_pointer_cast<View>(shared_from_this());
    for (auto& child : subviews_) {
        if (auto found = child->viewWithTag(tag)) return found;
    }
    return nullptr;
}

void View::layoutIfNeeded() {
    if (needsLayout_) {
        // Cleared before the call, so a setNeedsLayout made inside layoutSubviews survives for the
        // next pass.
        needsLayout_ = false;
        layoutSubviews();
    }
    // Copied because a child's layout may change this list. The children are visited even when
    // this view needs no layout, since one of them may.
    auto children = subviews_;
    for (auto& child : children) child->layoutIfNeeded();
}

// Without a transform the top left corner stays in place and the centre moves. The base
// sizeThatFits returns the current size, so a plain view does not change.
void View::sizeToFit() {
    Rect f = frame();
    Size s = sizeThatFits(f.size);
    setFrame(Rect(f.origin, s));
}

std::shared_ptr<View> View::hitTest(Point point) {
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
    // A point outside this view ends the search, so the part of a child that sticks out is not
    // hit.
    if (!pointInside(point)) return nullptr;
    // Runs from the last child to the first, so where children overlap the topmost one gets the
    // touch.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& child = *it;
        if (auto hit = child->hitTest(child->fromSuperview(point))) return hit;
    }
    return std::static_pointer_cast<View>(shared_from_this());
}

bool View::pointInside(Point point) const { return bounds_.contains(point); }

Point View::toSuperview(Point p) const {
    // Relative to the bounds' centre, transformed, then around the centre.
    Point rel{p.x - (bounds_.origin.x + bounds_.size.width / 2), p.y - (bounds_.origin.y + bounds_.size.height / 2)};
    Point t = transform_.apply(rel);
    return {t.x + center_.x, t.y + center_.y};
}

// The inverse of toSuperview: the centre comes off first, then the transform, and the bounds are
// added last.
Point View::fromSuperview(Point p) const {
    Point rel{p.x - center_.x, p.y - center_.y};
    const auto& m = transform_;
    double det = m.a * m.d - m.b * m.c;
    Point u = rel;
    // A transform with determinant 0, such as a scale to nothing, has no inverse and is skipped to
    // avoid dividing by zero. With a scale of 2 the determinant is 4, and an x of 10 from the
    // centre becomes 2 * 10 / 4 = 5.
    if (!transform_.isIdentity() && det != 0) {
        double x = rel.x - m.tx, y = rel.y - m.ty;
        u = {(m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det};
    }
    return {u.x + bounds_.origin.x + bounds_.size.width / 2, u.y + bounds_.origin.y + bounds_.size.height / 2};
}

Point View::convertPointToView(Point point, const View* to) const {
    // Up to the window (or the root of this tree) first, then down to `to`.
    Point p = point;
    for (const View* v = this; v;) {
        if (dynamic_cast<const Window*>(v)) break;
        auto up = v->superview_.lock();
        // Without a window the root's own coordinates stand in for it, so views in a detached tree
        // can still be converted to each other.
        if (!up) break;
        p = v->toSuperview(p);
        v = up.get();
    }
    // The two conversions call each other, but the inner call passes nullptr, which ends the
    // recursion.
    return to ? to->convertPointFromView(p, nullptr) : p;
}

Point View::convertPointFromView(Point point, const View* from) const {
    Point p = from ? from->convertPointToView(point, nullptr) : point;
    // Down from the window along this view's chain of superviews.
    std::vector<const View*> chain;
    for (const View* v = this; v;) {
        if (dynamic_cast<const Window*>(v)) break;
        auto up = v->superview_.lock();
        if (!up) break;
        chain.push_back(v);
        v = up.get();
    }
    // The chain was gathered from this view upwards, so it is walked backwards to go from the
    // outermost view in.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->fromSuperview(p);
    return p;
}

Rect View::convertRectToView(const Rect& rect, const View* to) const {
    Point a = convertPointToView(rect.origin, to);
    Point b = convertPointToView({rect.maxX(), rect.maxY()}, to);
    // A half turn swaps the two corners, so the smaller coordinates become the origin and the size
    // stays positive.
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// An owning controller comes before the superview; the controller's own nextResponder then goes on
// to that superview.
std::shared_ptr<Responder> View::nextResponder() const {
    if (auto controller = owningController_.lock()) return controller;
    return superview_.lock();
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer) return;
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) != gestureRecognizers_.end()) return;
    // Leaving the old view must come first, because removal detaches the recognizer and would wipe
    // out the new link.
    if (auto old = recognizer->view()) old->removeGestureRecognizer(recognizer);
    recognizer->attach(std::static_pointer_cast<View>(shared_from_this()));
    gestureRecognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (it == gestureRecognizers_.end()) return;
    // Detached before the erase, since the argument may be a reference to the very entry that is
    // erased.
    recognizer->attach({});
    gestureRecognizers_.erase(it);
}

void View::addAnimationForKey(std::shared_ptr<LayerAnimation> animation, const std::string& key) {
    if (!animation) return;
    // Animations with an empty key never replace each other, so several can run side by side.
    if (!key.empty()) removeAnimationForKey(key);
    // Listed before it starts, so dropAnimation can find it even if it ends during start.
    animations_.emplace_back(key, animation);
    animation->start(*this, key);
}

std::shared_ptr<LayerAnimation> View::animationForKey(const std::string& key) const {
    for (const auto& [k, a] : animations_) {
        if (k == key) return a;
    }
    return nullptr;
}

std::vector<std::string> View::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& [k, a] : animations_) keys.push_back(k);
    return keys;
}

void View::removeAnimationForKey(const std::string& key) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](const auto& entry) { return entry.first == key; });
    if (it == animations_.end()) return;
    // This copy keeps the animation alive after the erase, and stopEarly runs when the list no
    // longer holds it.
    auto animation = it->second;
    animations_.erase(it);
    animation->stopEarly();
}

void View::removeAllAnimations() {
    // The list is emptied first, so code run by stopEarly can add or remove animations without
    // disturbing the loop.
    auto removed = std::move(animations_);
    animations_.clear();
    for (auto& [key, animation] : removed) animation->stopEarly();
}

// Compares the object and not the key, as several animations may share the empty key.
void View::dropAnimation(const LayerAnimation* animation) {
    animations_.erase(std::remove_if(animations_.begin(), animations_.end(),
                                     [&](const auto& entry) { return entry.second.get() == animation; }),
                      animations_.end());
}

void View::dumpFields(std::vector<std::string>& fields) const {
    if (tag_ != 0) fields.push_back("tag=" + std::to_string(tag_));
    for (const auto& recognizer : gestureRecognizers_) {
        if (recognizer->isEnabled()) fields.push_back("gesture=" + recognizer->name());
    }
}

// A text a"b comes out as "a\"b", and a line break becomes a backslash and an n, which keeps the
// text on one line of the dump.
std::string View::quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace platform
