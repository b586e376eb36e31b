#ifndef TROVIX_PLATFORM_VIEW_H
#define TROVIX_PLATFORM_VIEW_H

#include "GraphicsDefs.h"
#include "Handler.h"
#include "InterfaceDefs.h"
#include "Rect.h"

#include <vector>

class BBitmap;
class BWindow;
struct WindowPicture;

// A rectangle of a window that draws itself. Its frame is in its parent's coordinates,
// its bounds in its own (left top at 0, 0). A view owns its children. Drawing calls are
// made in the window's thread (from Draw, Pulse or MessageReceived) or with the window
// locked; they paint into the window's picture, which is shown once the window's thread
// has finished the message.
class BView : public BHandler {
public:
  BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
  ~BView() override; // removes itself from its parent, then destroys its children

  virtual void AttachedToWindow();
  virtual void DetachedFromWindow();
  virtual void Draw(BRect updateRect);
  virtual void Pulse();
  virtual void FrameResized(float newWidth, float newHeight);
  virtual void GetPreferredSize(float* width, float* height); // the frame's size

  void AddChild(BView* child, BView* before = nullptr);
  bool RemoveChild(BView* child);
  bool RemoveSelf();
  int32 CountChildren() const { return static_cast<int32>(fChildren.size()); }
  BView* ChildAt(int32 index) const;
  BView* Parent() const { return fParent; }
  BView* FindView(const char* name) const; // this view or a descendant

  BWindow* Window() const { return fWindow; }
  BRect Frame() const { return fFrame; }
  BRect Bounds() const { return BRect(0, 0, fFrame.Width(), fFrame.Height()); }
  void MoveTo(BPoint where);
  void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
  void ResizeTo(float width, float height);
  void ResizeBy(float dw, float dh) { ResizeTo(fFrame.Width() + dw, fFrame.Height() + dh); }

  uint32 Flags() const { return fFlags; }
  void SetFlags(uint32 flags) { fFlags = flags; }
  uint32 ResizingMode() const { return fResizingMode; }
  void SetResizingMode(uint32 mode) { fResizingMode = mode; }

  // The colour the view is erased with before Draw; B_TRANSPARENT_COLOR: not erased.
  void SetViewColor(rgb_color colour) { fViewColor = colour; }
  void SetViewColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) { SetViewColor(make_color(r, g, b, a)); }
  rgb_color ViewColor() const { return fViewColor; }
  void SetHighColor(rgb_color colour) { fHighColor = colour; }
  void SetHighColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) { SetHighColor(make_color(r, g, b, a)); }
  rgb_color HighColor() const { return fHighColor; }

  // Asks for the view (and its children) to be erased and drawn again.
  void Invalidate();
  void Invalidate(BRect rect);

  void MovePenTo(BPoint where) { fPen = where; }
  void MovePenTo(float x, float y) { fPen = BPoint(x, y); }
  BPoint PenLocation() const { return fPen; }

  // The bitmap at its own size, left top at the pen position or at `where`, or scaled
  // (nearest pixel) into `destination`. Colours are copied at once: the caller may
  // release the bitmap right after.
  void DrawBitmap(const BBitmap* bitmap);
  void DrawBitmap(const BBitmap* bitmap, BPoint where);
  void DrawBitmap(const BBitmap* bitmap, BRect destination);
  // Text in the high colour, baseline starting at the pen position or at `where`.
  void DrawString(const char* text);
  void DrawString(const char* text, BPoint where);
  void FillRect(BRect rect); // in the high colour

  BPoint ConvertToWindow(BPoint point) const;
  BRect ConvertToWindow(BRect rect) const;

private:
  friend class BWindow;

  void setWindow(BWindow* window); // attaches or detaches the whole subtree
  void parentResized(float dw, float dh);
  void drawTree(WindowPicture& picture); // erase, Draw, then the children
  void pulseTree();
  BRect visibleInWindow() const;     // the part of the view its ancestors do not clip
  WindowPicture* picture() const;    // the window's picture, or null when not attached

  BRect fFrame;
  uint32 fResizingMode;
  uint32 fFlags;
  rgb_color fViewColor = {255, 255, 255, 255};
  rgb_color fHighColor = {0, 0, 0, 255};
  BPoint fPen;
  BView* fParent = nullptr;
  BWindow* fWindow = nullptr;
  std::vector<BView*> fChildren;
};

#endif
