// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/display.h"

#include <algorithm>
#include <sstream>

namespace tb {

namespace {

// Keeps the tree of display objects and answers questions about it: sizes, bounds, visibility and
// what lies under a point. The new... functions make objects, insertAt and removeChild link them,
// and destroy() takes a whole subtree apart. A parent owns its children through shared pointers,
// while a child has only a plain pointer back, so both sides must change together. Positions on
// the stage come from multiplying local transforms up the chain of parents. Text measuring and
// picture reports go through process-wide hooks that may be left unset.
TextMeasurer& measurer() {
    static TextMeasurer m;
    return m;
}

// Rough size for when no font service is installed: half an em per character.
Vec2 estimateText(const TextStyle& style, const std::string& text) {
    // At size 10, a line of two characters followed by one of four gives 4 * 10 * 0.5 = 20 wide
    // and 2 * 10 * 1.2 = 24 high. Characters are counted as bytes, and wrapWidth caps the width
    // without adding lines. Empty text still counts as one line.
    std::istringstream in(text);
    std::string line;
    size_t longest = 0, lines = 0;
    while (std::getline(in, line)) {
        longest = std::max(longest, line.size());
        ++lines;
    }
    if (lines == 0) lines = 1;
    double w = longest * style.size * 0.5;
    if (style.wrapWidth > 0) w = std::min(w, style.wrapWidth);
    return {w, lines * style.size * 1.2};
}

}  // namespace

void setTextMeasurer(TextMeasurer m) { measurer() = std::move(m); }

Vec2 measureText(const TextStyle& style, const std::string& text) {
    return measurer() ? measurer()(style, text) : estimateText(style, text);
}

namespace {

// Created on first use, so it exists however early another module installs its observer.
ImageObserver& imageObserver() {
    static ImageObserver o;
    return o;
}

ImageObserver& imageReleaseObserver() {
    static ImageObserver o;
    return o;
}

}  // namespace

void setImageObserver(ImageObserver o) { imageObserver() = std::move(o); }
void setImageReleaseObserver(ImageObserver o) { imageReleaseObserver() = std::move(o); }

DisplayObject::~DisplayObject() { releaseObservedImage(); }

// A destroyed object is never drawn again, so its picture is released then.
void DisplayObject::releaseObservedImage() {
    // Emptied after the report, so destroy() followed by the destructor releases the picture only
    // once.
    if (observedImage_.empty()) return;
    if (imageReleaseObserver()) imageReleaseObserver()(observedImage_);
    observedImage_.clear();
}

const char* objectTypeName(ObjectType type) {
    switch (type) {
        case ObjectType::group: return "group";
        case ObjectType::image: return "image";
        case ObjectType::rect: return "rect";
        case ObjectType::roundedRect: return "roundedRect";
        case ObjectType::circle: return "circle";
        case ObjectType::text: return "text";
        case ObjectType::snapshot: return "snapshot";
    }
    return "unknown";
}

// Text is measured on first demand and both dimensions are cached. A group stores no size: it
// takes the extent of its children's bounds on the stage. Other types return their set size,
// without scale.
double DisplayObject::width() const {
    if (type_ == ObjectType::text) {
        if (!measured_) {
            measuredSize_ = measureText(style_, text_);
            measured_ = true;
        }
        return measuredSize_.x;
    }
    if (type_ == ObjectType::group) return contentBounds().width();
    return width_;
}

double DisplayObject::height() const {
    if (type_ == ObjectType::text) {
        // Called only to fill measuredSize_.
        width();
        return measuredSize_.y;
    }
    if (type_ == ObjectType::group) return contentBounds().height();
    return height_;
}

void DisplayObject::insert(const Obj& child) { insertAt(children_.size(), child); }

void DisplayObject::insertAt(size_t index, const Obj& child) {
    if (!child || child.get() == this || destroyed_ || child->destroyed_) return;
    Obj keep = child;  // the old parent may hold the last reference
    if (child->parent_) child->parent_->removeChild(child.get());
    // The index is clamped after the child has left its old parent, which may be this one. Moving
    // the first of three children to index 3 finds two left, so it lands at 2, the end.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<long>(index), keep);
    keep->parent_ = this;
}

void DisplayObject::removeChild(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const Obj& o) { return o.get() == child; });
    if (it != children_.end()) {
        (*it)->parent_ = nullptr;
        // The parent pointer is cleared before this, because erase may drop the last reference and
        // free the child.
        children_.erase(it);
    }
}

void DisplayObject::toFront() {
    if (!parent_) return;
    DisplayObject* p = parent_;
    // Holds the object alive between removal and insertion, when the parent's reference is gone.
    // The parent is saved too, since removeChild clears parent_.
    Obj self = shared_from_this();
    p->removeChild(this);
    p->insertAt(p->children_.size(), self);
}

void DisplayObject::toBack() {
    if (!parent_) return;
    DisplayObject* p = parent_;
    Obj self = shared_from_this();
    p->removeChild(this);
    p->insertAt(0, self);
}

void DisplayObject::detach() {
    if (parent_) parent_->removeChild(this);
}

void DisplayObject::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    touchListener_ = nullptr;
    std::vector<Obj> kids;
    // The children move to a local list and lose their parent pointer first, so a child's own
    // destroy() does not reach back into the list being walked. destroyed_ is already set, which
    // stops a repeated call.
    kids.swap(children_);
    for (auto& k : kids) {
        k->parent_ = nullptr;
        k->destroy();
    }
    picture.reset();
    releaseObservedImage();
    // Comes last, because the parent may hold the last reference to this object.
    if (parent_) parent_->removeChild(this);
}

// The anchor is a fraction of the size: width 100 with anchorX 0.5 runs from -50 to 50, with
// anchorX 0 from 0 to 100.
Bounds DisplayObject::localRect() const {
    const double w = width(), h = height();
    const double left = -anchorX * w, top = -anchorY * h;
    return {left, top, left + w, top + h};
}

Affine DisplayObject::localTransform() const {
    return Affine::translate(x, y) * Affine::rotate(rotation) * Affine::scale(xScale, yScale);
}

Affine DisplayObject::worldTransform() const {
    Affine m = localTransform();
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
    return m;
}

bool DisplayObject::effectivelyVisible() const {
    for (const DisplayObject* o = this; o; o = o->parent_)
        if (!o->isVisible || o->alpha <= 0) return false;
    return !destroyed_;
}

double DisplayObject::worldAlpha() const {
    double a = 1;
    for (const DisplayObject* o = this; o; o = o->parent_) a *= o->alpha;
    return a;
}

namespace {

// Adds the stage boxes of the visible leaves under o. A hidden object drops its whole subtree, but
// alpha is not looked at, so a transparent object still counts.
void accumulateBounds(const DisplayObject& o, const Affine& parentToStage, Bounds& acc, bool& any) {
    if (!o.isVisible) return;
    const Affine m = parentToStage * o.localTransform();
    if (o.type() == ObjectType::group) {
        for (const auto& c : o.children()) accumulateBounds(*c, m, acc, any);
        return;
    }
    const Bounds r = o.localRect();
    const Bounds b = transformedBounds(m, r.xMin, r.yMin, r.xMax, r.yMax);
    // The first box is copied rather than merged, so acc's starting values do not stretch the
    // result.
    if (!any) {
        acc = b;
        any = true;
    } else {
        acc.xMin = std::min(acc.xMin, b.xMin);
        acc.yMin = std::min(acc.yMin, b.yMin);
        acc.xMax = std::max(acc.xMax, b.xMax);
        acc.yMax = std::max(acc.yMax, b.yMax);
    }
}

}  // namespace

Bounds DisplayObject::contentBounds() const {
    const Affine parentToStage = parent_ ? parent_->worldTransform() : Affine{};
    if (type_ != ObjectType::group) {
        const Bounds r = localRect();
        return transformedBounds(parentToStage * localTransform(), r.xMin, r.yMin, r.xMax, r.yMax);
    }
    Bounds acc;
    bool any = false;
    for (const auto& c : children_) accumulateBounds(*c, parentToStage * localTransform(), acc, any);
    // A group with nothing visible in it gives a box of no size at its own origin.
    if (!any) {
        const Vec2 p = (parentToStage * localTransform()).apply({0, 0});
        return {p.x, p.y, p.x, p.y};
    }
    return acc;
}

namespace {

Obj make(ObjectType type, double w, double h) {
    auto o = std::make_shared<DisplayObject>(type);
    o->setSize(w, h);
    return o;
}

// The mask is placed in the object's coordinates and centred on its own position: a width of 100
// accepts local x from -50 to 50. A mask scaled to nothing has no inverse and lets no point
// through.
bool insideMask(const Mask& mask, const Affine& objectToStage, double x, double y) {
    const Affine m = objectToStage * Affine::translate(mask.x, mask.y) * Affine::rotate(mask.rotation) *
                     Affine::scale(mask.xScale, mask.yScale);
    if (std::abs(m.determinant()) < 1e-12) return false;
    const Vec2 local = m.inverse().apply({x, y});
    return std::abs(local.x) <= mask.width / 2 && std::abs(local.y) <= mask.height / 2;
}

// isHitTestable lets an object take touches even while it or a group above it is hidden.
bool mayTakeTouch(const DisplayObject& o, bool ancestorsShown) {
    return o.isHitTestable || (ancestorsShown && o.isVisible && o.alpha > 0);
}

void collectHits(const Obj& o, const Affine& parentToStage, bool shown, double x, double y,
                 std::vector<Obj>& leaves, std::vector<std::vector<Obj>>& chains, std::vector<Obj>& path) {
    const bool selfShown = shown && o->isVisible && o->alpha > 0;
    const Affine m = parentToStage * o->localTransform();
    if (o->type() == ObjectType::group) {
        // A hidden group ends the walk here, even for hit-testable children, unless it is
        // hit-testable itself. A group with alpha 0 is still walked, but then only hit-testable
        // leaves can be found.
        if (!o->isVisible && !o->isHitTestable) return;
        if (o->mask && !insideMask(*o->mask, m, x, y)) return;
        path.push_back(o);
        // Later children lie in front, so walking backwards finds the frontmost leaf first.
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
            collectHits(*it, m, selfShown, x, y, leaves, chains, path);
        path.pop_back();
        return;
    }
    if (!mayTakeTouch(*o, shown)) return;
    if (std::abs(m.determinant()) < 1e-12) return;
    if (o->mask && !insideMask(*o->mask, m, x, y)) return;
    const Vec2 local = m.inverse().apply({x, y});
    const Bounds r = o->localRect();
    if (o->type() == ObjectType::circle) {
        const double rad = o->width() / 2;
        const double cx = r.xMin + rad, cy = r.yMin + rad;
        // With radius 20 and the centre at 0, the point (15, 15) gives 225 + 225 = 450 > 400 and
        // misses, though it is inside the bounding box.
        if ((local.x - cx) * (local.x - cx) + (local.y - cy) * (local.y - cy) > rad * rad) return;
    } else if (!r.contains(local.x, local.y)) {
        return;
    }
    leaves.push_back(o);
    chains.push_back(path);
}

}  // namespace

// Lists each leaf from front to back, followed by its groups from the innermost outwards, and each
// object once at its first place. If a group holds A behind B and both are hit, the order is B,
// the group, its parents, then A.
std::vector<Obj> objectsUnder(const Obj& stage, double x, double y) {
    std::vector<Obj> leaves, path;
    std::vector<std::vector<Obj>> chains;
    collectHits(stage, Affine{}, true, x, y, leaves, chains, path);
    std::vector<Obj> out;
    auto add = [&](const Obj& o) {
        if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    };
    for (size_t i = 0; i < leaves.size(); ++i) {
        add(leaves[i]);
        for (auto it = chains[i].rbegin(); it != chains[i].rend(); ++it) add(*it);
    }
    return out;
}

Obj newGroup() { return make(ObjectType::group, 0, 0); }

Obj newImage(const std::string& path, double width, double height) {
    Obj o = make(ObjectType::image, width, height);
    o->imagePath = path;
    // Without an observer observedImage_ stays empty, so no release is reported for a picture that
    // was not announced.
    if (imageObserver()) {
        imageObserver()(path);
        o->observedImage_ = path;
    }
    return o;
}

Obj newRect(double width, double height, Color fill) {
    Obj o = make(ObjectType::rect, width, height);
    o->fill = fill;
    return o;
}

Obj newRoundedRect(double width, double height, double cornerRadius, Color fill) {
    Obj o = make(ObjectType::roundedRect, width, height);
    o->fill = fill;
    o->cornerRadius = cornerRadius;
    return o;
}

Obj newCircle(double radius, Color fill) {
    Obj o = make(ObjectType::circle, radius * 2, radius * 2);
    o->fill = fill;
    return o;
}

// The size starts at 0 because width() and height() measure text when asked.
Obj newText(const std::string& text, const TextStyle& style) {
    Obj o = make(ObjectType::text, 0, 0);
    o->setTextStyle(style);
    o->setText(text);
    return o;
}

Obj newSnapshot(std::shared_ptr<Picture> picture, double width, double height) {
    Obj o = make(ObjectType::snapshot, width, height);
    o->picture = std::move(picture);
    return o;
}

}  // namespace tb
