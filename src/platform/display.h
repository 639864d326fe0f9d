// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The display tree: groups own their children; every object has a position,
// anchor, rotation, scale, alpha, tint, visibility, a name and on-screen bounds.
// Coordinates are content units, y down, angles in degrees clockwise.
//
// Handles are shared pointers. destroy() detaches an object from its parent,
// drops its touch listener, destroys its children and marks it destroyed; the
// tween and timer services skip destroyed objects. Holding or testing a handle
// to a destroyed object is always safe.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/picture.h"

namespace tb {

class DisplayObject;
using Obj = std::shared_ptr<DisplayObject>;
struct TouchEvent;
using TouchListener = std::function<bool(const TouchEvent&)>;

enum class ObjectType { group, image, rect, roundedRect, circle, text, snapshot };
enum class TextAlign { left, center, right };

const char* objectTypeName(ObjectType type);

struct TextStyle {
    std::string font;
    double size = 20;
    Color color{0, 0, 0, 1};
    double wrapWidth = 0;  // 0: no wrapping
    TextAlign align = TextAlign::center;
};

// Measures a text in content units; installed by the backend that draws texts.
using TextMeasurer = std::function<Vec2(const TextStyle&, const std::string&)>;
void setTextMeasurer(TextMeasurer measurer);
// A text's size as a text object of that style measures it. The backends'
// measurers keep what they measured, so measuring a text ahead makes its
// object's own measuring quick.
Vec2 measureText(const TextStyle& style, const std::string& text);

// Told about every picture an image object names, so a missing file is
// reported when the game asks for it rather than when it is first drawn.
using ImageObserver = std::function<void(const std::string& path)>;
void setImageObserver(ImageObserver observer);
// Told when an image object the observer above was told about is gone, with
// the picture it was made with, so what was kept ready for it can go too.
void setImageReleaseObserver(ImageObserver observer);

// A mask on an object: a picture whose coverage (its brightness times its
// opacity, so a white picture masks by its opacity and an opaque one by its
// brightness) multiplies the object's opacity, pixel by pixel, where it lies.
// Outside the picture nothing of the object is drawn or touchable. Given in
// the object's own coordinates (its pivot at 0, 0), so it moves, turns and
// scales with the object; its own position, scale and rotation come on top.
// With no picture the mask is a plain window of its size.
struct Mask {
    std::string image;              // pack path; "" for a plain window
    double width = 0, height = 0;   // content size of the picture before scaling
    double x = 0, y = 0;            // centre
    double xScale = 1, yScale = 1;
    double rotation = 0;
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    explicit DisplayObject(ObjectType type) : type_(type) {}
    ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    ObjectType type() const { return type_; }

    // Common properties, read and written directly.
    std::string name;
    double x = 0, y = 0;
    double anchorX = 0.5, anchorY = 0.5;  // pivot as fractions of the size (not used by groups)
    double rotation = 0;
    double xScale = 1, yScale = 1;        // negative xScale mirrors
    double alpha = 1;
    Color tint{1, 1, 1, 1};               // multiplies the picture's colours
    bool isVisible = true;
    bool isHitTestable = false;           // takes touches even while hidden or transparent
    // Changes every frame (a particle): the renderer may draw it the fastest
    // way it has, even if its pixels then differ a little from the exact
    // drawing, as no two frames show it alike.
    bool changesEveryFrame = false;

    // Size in content units (images, rectangles, snapshots; texts measure themselves).
    double width() const;
    double height() const;
    void setSize(double w, double h) { width_ = w; height_ = h; }

    // Image: pack path as the game named it (variant suffix chosen when drawn).
    std::string imagePath;
    // Rectangles and circles.
    Color fill{1, 1, 1, 1};
    double cornerRadius = 0;
    // Snapshot.
    std::shared_ptr<Picture> picture;

    // Text.
    const std::string& text() const { return text_; }
    void setText(const std::string& text) { text_ = text; measured_ = false; }
    const TextStyle& textStyle() const { return style_; }
    void setTextStyle(const TextStyle& style) { style_ = style; measured_ = false; }

    // Group.
    const std::vector<Obj>& children() const { return children_; }
    void insert(const Obj& child);                // on top
    void insertAt(size_t index, const Obj& child);  // 0 is the bottom
    void toFront();
    void toBack();
    DisplayObject* parent() const { return parent_; }

    // Any object may carry a mask.
    std::optional<Mask> mask;

    // Touch.
    void setTouchListener(TouchListener listener) { touchListener_ = std::move(listener); }
    void clearTouchListener() { touchListener_ = nullptr; }
    const TouchListener& touchListener() const { return touchListener_; }

    void destroy();
    bool isDestroyed() const { return destroyed_; }
    // Removes from the parent without destroying.
    void detach();

    // Transform from local coordinates to the parent's, including the anchor offset.
    Affine localTransform() const;
    // Transform from local coordinates to the stage's.
    Affine worldTransform() const;
    // Local rectangle covered by the object's own content (before transform).
    Bounds localRect() const;
    // On-screen box in content units; a group's box covers its visible children.
    Bounds contentBounds() const;
    // Visible unless it or an ancestor is hidden or fully transparent.
    bool effectivelyVisible() const;
    double worldAlpha() const;

private:
    void removeChild(DisplayObject* child);
    void releaseObservedImage();
    ObjectType type_;
    double width_ = 0, height_ = 0;
    std::string text_;
    TextStyle style_;
    mutable bool measured_ = false;
    mutable Vec2 measuredSize_;
    std::vector<Obj> children_;
    DisplayObject* parent_ = nullptr;
    TouchListener touchListener_;
    bool destroyed_ = false;
    // The picture the image observer was told about when this was made.
    std::string observedImage_;
    friend Obj newImage(const std::string& path, double width, double height);
};

// Factories; each returns an object not yet in any group.
Obj newGroup();
Obj newImage(const std::string& path, double width, double height);
Obj newRect(double width, double height, Color fill = {1, 1, 1, 1});
Obj newRoundedRect(double width, double height, double cornerRadius, Color fill = {1, 1, 1, 1});
Obj newCircle(double radius, Color fill = {1, 1, 1, 1});
Obj newText(const std::string& text, const TextStyle& style);
Obj newSnapshot(std::shared_ptr<Picture> picture, double width, double height);

// Topmost-first list of objects under a stage point that may take a touch:
// each hit leaf followed by those of its ancestors not yet listed.
std::vector<Obj> objectsUnder(const Obj& stage, double x, double y);

}  // namespace tb
