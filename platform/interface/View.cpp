/*
 * Keeps the tree of views in a window and paints it into the window's picture. Attachment,
 * resizing, drawing and pulses each travel down the tree by recursion, through setWindow,
 * parentResized, drawTree and pulseTree. Coordinates stay local to a view until ConvertToWindow
 * adds up the frames above it. Painting calls write to the window's fPicture and then report
 * pictureChanged, whereas Invalidate just asks for a later redraw. A view without a window has no
 * picture, so its painting calls do nothing.
 */
#include "View.h"

#include "Bitmap.h"
#include "Window.h"
#include "WindowPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
  : BHandler(name), fFrame(frame), fResizingMode(resizingMode), fFlags(flags)
{
}

BView::~BView()
{
  // Leaves the parent first, so that the parent's list does not keep a dangling pointer.
  RemoveSelf();
  for (BView* child : fChildren) {
    // Clearing fParent stops the child's own destructor from calling RemoveChild here, which would
    // erase from fChildren during this loop. The child is still complete when setWindow runs, so
    // its DetachedFromWindow override is called.
    child->fParent = nullptr;
    child->setWindow(nullptr);
    delete child;
  }
}

void BView::AttachedToWindow() {}
void BView::DetachedFromWindow() {}
void BView::Draw(BRect) {}
void BView::Pulse() {}
void BView::FrameResized(float, float) {}

void BView::GetPreferredSize(float* width, float* height)
{
  if (width != nullptr)
    *width = fFrame.Width();
  if (height != nullptr)
    *height = fFrame.Height();
}

void BView::AddChild(BView* child, BView* before)
{
  if (child == nullptr || child == this || child->fParent != nullptr)
    return;
  // A null `before`, or one that is not a child here, is not found, and the child goes to the end.
  auto position = std::find(fChildren.begin(), fChildren.end(), before);
  fChildren.insert(position, child);
  child->fParent = this;
  child->setWindow(fWindow);
  Invalidate();
}

bool BView::RemoveChild(BView* child)
{
  auto found = std::find(fChildren.begin(), fChildren.end(), child);
  if (child == nullptr || found == fChildren.end())
    return false;
  fChildren.erase(found);
  child->fParent = nullptr;
  child->setWindow(nullptr);
  Invalidate();
  return true;
}

bool BView::RemoveSelf() { return fParent != nullptr && fParent->RemoveChild(this); }

BView* BView::ChildAt(int32 index) const
{
  if (index < 0 || index >= CountChildren())
    return nullptr;
  return fChildren[index];
}

// Searches depth first in child order, so the first match wins when names repeat. A null name
// matches nothing.
BView* BView::FindView(const char* name) const
{
  if (name != nullptr && Name() != nullptr && std::strcmp(Name(), name) == 0)
    return const_cast<BView*>(this);
  for (BView* child : fChildren) {
    if (BView* found = child->FindView(name))
      return found;
  }
  return nullptr;
}

// On detaching, a view's hook runs before those of its children; on attaching, the children's
// hooks run first, so AttachedToWindow can count on the whole subtree being attached.
void BView::setWindow(BWindow* window)
{
  if (window == fWindow)
    return;
  if (fWindow != nullptr) {
    // The hook and picture() both need the old window, so fWindow is replaced only after this
    // block.
    DetachedFromWindow();
    if (WindowPicture* p = picture())
      p->dropTextsOf(this);
    fWindow->RemoveHandler(this);
  }
  fWindow = window;
  if (fWindow != nullptr)
    fWindow->AddHandler(this);
  for (BView* child : fChildren)
    child->setWindow(window);
  if (fWindow != nullptr)
    AttachedToWindow();
}

void BView::MoveTo(BPoint where)
{
  fFrame.OffsetTo(where);
  // The parent is asked, since the area the view has left must be repainted too.
  if (fParent != nullptr)
    fParent->Invalidate();
}

void BView::ResizeTo(float width, float height)
{
  // The growth is taken before the frame changes, because the children need the difference and not
  // the new size.
  const float dw = width - fFrame.Width();
  const float dh = height - fFrame.Height();
  fFrame.right = fFrame.left + width;
  fFrame.bottom = fFrame.top + height;
  for (BView* child : fChildren)
    child->parentResized(dw, dh);
  FrameResized(width, height);
  if (fParent != nullptr)
    fParent->Invalidate();
  else
    Invalidate();
}

// Moves or stretches the view as its resizing mode says when its parent grew by dw, dh.
void BView::parentResized(float dw, float dh)
{
  // The low four bits hold the horizontal rule and the next four the vertical one. With dw = 20,
  // edges 10 to 49 become 30 to 69 for B_FOLLOW_RIGHT, 10 to 69 for B_FOLLOW_LEFT_RIGHT and 20 to
  // 59 for B_FOLLOW_H_CENTER. Other modes leave the frame where it is.
  const uint32 horizontal = fResizingMode & 0x000f;
  const uint32 vertical = fResizingMode & 0x00f0;
  BRect frame = fFrame;
  if (horizontal == B_FOLLOW_RIGHT)
    frame.OffsetBy(dw, 0);
  else if (horizontal == B_FOLLOW_LEFT_RIGHT)
    frame.right += dw;
  else if (horizontal == B_FOLLOW_H_CENTER)
    frame.OffsetBy(dw / 2, 0);
  if (vertical == B_FOLLOW_BOTTOM)
    frame.OffsetBy(0, dh);
  else if (vertical == B_FOLLOW_TOP_BOTTOM)
    frame.bottom += dh;
  else if (vertical == B_FOLLOW_V_CENTER)
    frame.OffsetBy(0, dh / 2);
  // The position is set first because ResizeTo keeps left and top. A view that only moves is not
  // invalidated here; the resize that started this asks for the redraw.
  fFrame.OffsetTo(frame.LeftTop());
  if (frame.Width() != fFrame.Width() || frame.Height() != fFrame.Height())
    ResizeTo(frame.Width(), frame.Height());
}

void BView::Invalidate()
{
  if (fWindow != nullptr)
    fWindow->needsUpdate();
}

// The rectangle is not used: an update redraws the window's whole view tree.
void BView::Invalidate(BRect) { Invalidate(); }

BPoint BView::ConvertToWindow(BPoint point) const
{
  for (const BView* view = this; view != nullptr; view = view->fParent)
    point += view->fFrame.LeftTop();
  return point;
}

BRect BView::ConvertToWindow(BRect rect) const
{
  const BPoint offset = ConvertToWindow(BPoint(0, 0));
  return rect.OffsetByCopy(offset.x, offset.y);
}

BRect BView::visibleInWindow() const
{
  // Starts from the full bounds and cuts them by each ancestor in turn. A view clipped away
  // entirely yields an invalid rectangle.
  BRect visible = ConvertToWindow(Bounds());
  for (const BView* view = fParent; view != nullptr; view = view->fParent)
    visible = visible & view->ConvertToWindow(view->Bounds());
  return visible;
}

WindowPicture* BView::picture() const
{
  return fWindow != nullptr ? &fWindow->fPicture : nullptr;
}

// Paints a parent before its children, so children cover it. The view's texts are dropped first
// because DrawString appends to a list; otherwise each redraw would add them again.
void BView::drawTree(WindowPicture& target)
{
  // Every view is erased with its view colour; only B_WILL_DRAW views draw on top of it.
  target.dropTextsOf(this);
  if (fViewColor != B_TRANSPARENT_COLOR)
    target.fill(visibleInWindow(), fViewColor);
  if (fFlags & B_WILL_DRAW)
    Draw(Bounds());
  for (BView* child : fChildren)
    child->drawTree(target);
}

void BView::pulseTree()
{
  if (fFlags & B_PULSE_NEEDED)
    Pulse();
  for (BView* child : fChildren)
    child->pulseTree();
}

// Drawing at the pen does not move it, so a second call paints on the same spot.
void BView::DrawBitmap(const BBitmap* bitmap) { DrawBitmap(bitmap, fPen); }

void BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
  if (bitmap == nullptr)
    return;
  const BRect bounds = bitmap->Bounds();
  DrawBitmap(bitmap, BRect(where.x, where.y, where.x + bounds.Width(), where.y + bounds.Height()));
}

void BView::DrawBitmap(const BBitmap* bitmap, BRect destination)
{
  WindowPicture* target = picture();
  if (bitmap == nullptr || target == nullptr || bitmap->Width() <= 0 || bitmap->Height() <= 0 ||
      !destination.IsValid())
    return;
  const BRect place = ConvertToWindow(destination);
  const BRect visible = place & visibleInWindow();
  if (!visible.IsValid())
    return;
  // Rounds inwards to whole pixels and limits them to the picture, which keeps the writes below
  // inside rgb.
  const int left = std::max(0, static_cast<int>(std::ceil(visible.left)));
  const int top = std::max(0, static_cast<int>(std::ceil(visible.top)));
  const int right = std::min(target->width - 1, static_cast<int>(std::floor(visible.right)));
  const int bottom = std::min(target->height - 1, static_cast<int>(std::floor(visible.bottom)));
  // Source pixels per destination pixel; the + 1 turns an inclusive width into a count. A bitmap
  // 10 wide drawn over 0 to 19 gives 0.5, so x = 19 reads column 9. Scaling uses `place`, not
  // `visible`, so clipping does not shift the image.
  const double scaleX = bitmap->Width() / (place.Width() + 1);
  const double scaleY = bitmap->Height() / (place.Height() + 1);
  const bool bgra = bitmap->ColorSpace() == B_RGB32 || bitmap->ColorSpace() == B_RGBA32;
  const auto* bits = static_cast<const uint8*>(bitmap->Bits());
  for (int y = top; y <= bottom; y++) {
    const int sourceY = std::min(bitmap->Height() - 1, static_cast<int>((y - place.top) * scaleY));
    // Three bytes per pixel; the size_t cast makes the multiplication run in the wider type.
    uint8* out = target->rgb.data() + (static_cast<size_t>(y) * target->width + left) * 3;
    for (int x = left; x <= right; x++, out += 3) {
      const int sourceX =
          std::min(bitmap->Width() - 1, static_cast<int>((x - place.left) * scaleX));
      if (bgra) {
        const uint8* in = bits + static_cast<size_t>(sourceY) * bitmap->BytesPerRow() + sourceX * 4;
        // The source bytes run blue, green, red and the picture's red, green, blue. The fourth
        // byte is not copied.
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
      } else {
        const rgb_color c = bitmap->GetPixel(sourceX, sourceY);
        out[0] = c.red;
        out[1] = c.green;
        out[2] = c.blue;
      }
    }
  }
  fWindow->pictureChanged();
}

void BView::DrawString(const char* text) { DrawString(text, fPen); }

void BView::DrawString(const char* text, BPoint where)
{
  WindowPicture* target = picture();
  if (text == nullptr || target == nullptr)
    return;
  const BPoint at = ConvertToWindow(where);
  // Text is queued, not painted into the pixels, and is not clipped to the view here. The `this`
  // tag lets dropTextsOf find the entries of one view.
  target->texts.push_back(PictureText{static_cast<int>(std::lround(at.x)),
                                      static_cast<int>(std::lround(at.y)), fHighColor, text, this});
  fWindow->pictureChanged();
}

void BView::FillRect(BRect rect)
{
  WindowPicture* target = picture();
  if (target == nullptr)
    return;
  target->fill(ConvertToWindow(rect) & visibleInWindow(), fHighColor);
  fWindow->pictureChanged();
}
