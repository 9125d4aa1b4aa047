/*
 * Scrolls by shifting the content's anchored position along one axis. Measure maps either axis to
 * numbers that grow away from the start (left or top), and fractions, overshoot, pages and moves
 * are all worked out from it. Drag events move the content directly and keep a smoothed velocity;
 * once the drag ends, LateUpdate settles on a page, springs back, keeps pages aligned or coasts.
 * Movements end in Changed, which tells listeners when the fraction differs from the last one
 * reported.
 */
#include "engine/UI/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiTree.h"

namespace engine {
namespace {

// Position in this list is the page number, so hiding a child renumbers the ones after it.
std::vector<RectTransform*> Pages(const RectTransform& content) {
  std::vector<RectTransform*> pages;
  for (auto* child : content.GetEntity().Children()) {
    if (!child->ActiveSelf() || child->IsDestroyed()) continue;
    if (auto* rect = child->GetComponent<RectTransform>()) pages.push_back(rect);
  }
  return pages;
}

}  // namespace

RectTransform* ScrollView::Content() const {
  if (!resolved_) {
    // Set before the lookup, so a wrong path is reported once instead of at every call. LoadFields
    // clears it again.
    resolved_ = true;
    auto resolve = [this](const std::string& path, const char* what, Ref<RectTransform>& into) {
      if (path.empty()) return;
      Entity* e = detail::FindByPath(GetEntity(), path);
      auto* rect = e ? e->GetComponent<RectTransform>() : nullptr;
      if (!rect) ReportProgrammerError("scroll view " + GetEntity().Name() + ": no " + what + " rectangle at " + path);
      into = MakeRef(rect);
    };
    resolve(contentPath_, "content", content_);
    resolve(viewportPath_, "viewport", viewport_);
  }
  return content_.Get();
}

RectTransform* ScrollView::Viewport() const {
  // Called for its side effect of resolving viewport_. Without a viewport the view's own rectangle
  // serves.
  Content();
  if (auto* v = viewport_.Get()) return v;
  return GetEntity().GetComponent<RectTransform>();
}

void ScrollView::SetContent(RectTransform* content) {
  // Forces the path lookup first; otherwise a later first lookup could replace the content set
  // here with the one named by the path.
  Content();
  content_ = MakeRef(content);
}

void ScrollView::SetViewport(RectTransform* viewport) {
  Content();
  viewport_ = MakeRef(viewport);
}

// Content is measured in its parent's local space and the view in its own, so the two compare
// directly when the content is an unscaled child of the viewport. A view of 300 and content of 900
// give scrollable 600: contentStart equals viewStart at the start and lies 600 below it at the
// end. A missing rectangle returns a default Span.
ScrollView::Span ScrollView::Measure() const {
  Span span;
  auto* content = Content();
  auto* view = Viewport();
  if (!content || !view) return span;
  UiRect v = view->Rect();
  UiRect c = content->Rect();
  Vec2 at = content->LocalPivotPosition();
  if (axis_ == ScrollAxis::Horizontal) {
    span.viewStart = v.x;
    span.contentStart = at.x + c.x;
    span.scrollable = std::max(0.f, c.width - v.width);
    span.viewLength = v.width;
  } else {
    // Along the vertical axis the start is the top: measure downwards.
    span.viewStart = -(v.y + v.height);
    // Negating the top edge makes down positive: a view top at y 150 gives -150, and content
    // raised by 40 has its top at 190 and gives -190, 40 into the scroll.
    span.contentStart = -(at.y + c.y + c.height);
    span.scrollable = std::max(0.f, c.height - v.height);
    span.viewLength = v.height;
  }
  return span;
}

float ScrollView::Fraction() const {
  Span s = Measure();
  if (s.scrollable <= 0.f) return 0.f;
  // Not clamped: below 0 or above 1 while the content is pulled past an end.
  return (s.viewStart - s.contentStart) / s.scrollable;
}

// Positive with a gap before the start, negative with one after the end. With viewStart 0 and
// scrollable 600, a contentStart of 30 gives 30 and one of -650 gives -50.
float ScrollView::Overshoot() const {
  Span s = Measure();
  if (s.contentStart > s.viewStart) return s.contentStart - s.viewStart;
  if (s.contentStart < s.viewStart - s.scrollable) return s.contentStart - (s.viewStart - s.scrollable);
  return 0.f;
}

void ScrollView::MoveBy(float along, Bounds bounds) {
  auto* content = Content();
  if (!content) return;
  Span s = Measure();
  float target = 0.f;
  if (bounds == Bounds::Stretch) {
    // The further past an end, the less the content follows a pull outwards.
    float over = Overshoot();
    // Resistance applies when the pull leads further out; pulling back in follows fully. An
    // overshoot of 60 in a view of 300 scales the move by 0.8, and the factor never drops below
    // 0.1.
    if (over != 0.f && (over > 0.f) == (along > 0.f) && s.viewLength > 0.f) {
      along *= std::max(0.1f, 1.f - std::abs(over) / s.viewLength);
    }
    target = s.contentStart + along;
  } else {
    // Even a move of zero brings content outside the bounds back to the nearest end; LateUpdate
    // relies on this.
    target = std::clamp(s.contentStart + along, s.viewStart - s.scrollable, s.viewStart);
  }
  float delta = target - s.contentStart;
  if (delta == 0.f) return;
  Vec2 p = content->AnchoredPosition();
  // Anchored y grows upwards while the measured position grows downwards, so the vertical shift is
  // subtracted.
  content->SetAnchoredPosition(axis_ == ScrollAxis::Horizontal ? Vec2{p.x + delta, p.y} : Vec2{p.x, p.y - delta});
}

void ScrollView::MoveTo(float fraction, Bounds bounds) {
  Span s = Measure();
  if (bounds == Bounds::Clamp) fraction = std::clamp(fraction, 0.f, 1.f);
  // Placed exactly: no resistance applies to a move made by the view itself.
  auto* content = Content();
  if (!content) return;
  // The inverse of Fraction: 0.5 with viewStart 0 and scrollable 600 asks for a contentStart of
  // -300.
  float delta = s.viewStart - fraction * s.scrollable - s.contentStart;
  if (delta == 0.f) return;
  Vec2 p = content->AnchoredPosition();
  content->SetAnchoredPosition(axis_ == ScrollAxis::Horizontal ? Vec2{p.x + delta, p.y} : Vec2{p.x, p.y - delta});
}

Vec2 ScrollView::NormalizedPosition() const {
  float n = NormalizedOffset();
  return axis_ == ScrollAxis::Horizontal ? Vec2{n, 0.f} : Vec2{0.f, n};
}

void ScrollView::SetNormalizedPosition(Vec2 position) {
  SetNormalizedOffset(axis_ == ScrollAxis::Horizontal ? position.x : position.y);
}

float ScrollView::NormalizedOffset() const {
  float f = Fraction();
  // Vertically the offset runs from 1 at the top to 0 at the bottom, so the fraction is turned
  // round.
  return axis_ == ScrollAxis::Horizontal ? f : 1.f - f;
}

void ScrollView::SetNormalizedOffset(float value) {
  // Stops coasting and settling, or the next LateUpdate would move on from the new place. The page
  // is chosen after the move because NearestPage reads the current position; onPageChanged_ is not
  // invoked here.
  velocity_ = 0.f;
  settling_ = false;
  MoveTo(axis_ == ScrollAxis::Horizontal ? value : 1.f - value);
  if (paged_) currentPage_ = NearestPage();
  Changed();
}

int ScrollView::PageCount() const {
  auto* content = Content();
  return content ? static_cast<int>(Pages(*content).size()) : 0;
}

float ScrollView::PageFraction(int page) const {
  auto* content = Content();
  if (!content) return 0.f;
  auto pages = Pages(*content);
  if (page < 0 || page >= static_cast<int>(pages.size())) return 0.f;
  Span s = Measure();
  if (s.scrollable <= 0.f) return 0.f;
  auto& p = *pages[static_cast<std::size_t>(page)];
  // The page's pivot is relative to the content's pivot, so adding the two gives a position
  // comparable with contentStart.
  Vec2 at = content->LocalPivotPosition() + p.LocalPivotPosition();
  UiRect r = p.Rect();
  float start = axis_ == ScrollAxis::Horizontal ? at.x + r.x : -(at.y + r.y + r.height);
  // A page starting 300 into content of 900 in a view of 300 has fraction 0.5. Pages that start
  // beyond the last scroll position are clamped to 1 and share it.
  return std::clamp((start - s.contentStart) / s.scrollable, 0.f, 1.f);
}

int ScrollView::NearestPage() const {
  int count = PageCount();
  float now = Fraction();
  int best = 0;
  float bestDistance = 2.f;
  for (int i = 0; i < count; ++i) {
    float d = std::abs(PageFraction(i) - now);
    // The small margin makes ties go to the lower page, also when several pages share a fraction.
    if (d < bestDistance - 1e-6f) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void ScrollView::GoToPage(int page, PageTransition transition) {
  int count = PageCount();
  if (count == 0) return;
  page = std::clamp(page, 0, count - 1);
  velocity_ = 0.f;
  bool changed = page != currentPage_;
  currentPage_ = page;
  if (transition == PageTransition::Instant) {
    settling_ = false;
    MoveTo(PageFraction(page));
  } else {
    // Nothing moves yet; LateUpdate animates from the fraction stored here.
    settling_ = true;
    settleFrom_ = Fraction();
    settlePage_ = page;
    settleTime_ = 0.f;
  }
  // Invoked when the target is chosen, not when the animation ends. The state is complete by now,
  // so a listener that calls GoToPage itself is not overwritten afterwards.
  if (changed) onPageChanged_.Invoke(page);
  Changed();
}

void ScrollView::Changed() {
  float f = Fraction();
  if (std::abs(f - lastFraction_) > 1e-6f) {
    // Stored before the call, so a listener that moves the view again is compared with the value
    // just reported.
    lastFraction_ = f;
    onValueChanged_.Invoke(NormalizedPosition());
  }
}

void ScrollView::OnBeginDrag(const PointerEvent& event) {
  dragging_ = true;
  settling_ = false;
  velocity_ = 0.f;
  // OnDrag updates currentPage_ as pages pass, so the page the drag began on is kept apart for the
  // flick in OnEndDrag.
  dragStartPage_ = currentPage_;
  OnDrag(event);
}

void ScrollView::OnDrag(const PointerEvent& event) {
  auto* view = Viewport();
  if (!view) return;
  float scale = view->GetTransform().LossyScale().x;
  if (scale == 0.f) scale = 1.f;
  // Screen pixels become the view's units: 10 pixels at scale 2 move 5. Screen y and the measured
  // axis both grow downwards, so the vertical delta keeps its sign.
  float along = (axis_ == ScrollAxis::Horizontal ? event.delta.x : event.delta.y) / scale;
  MoveBy(along, movement_ == ScrollMovement::Elastic ? Bounds::Stretch : Bounds::Clamp);
  float dt = Time::UnscaledDeltaTime();
  // The newest sample weighs 0.8, which smooths jitter: from rest, 10 units in 0.02 seconds are
  // 500 per second and give 400. A frame of zero length is skipped to avoid the division.
  if (dt > 0.f) velocity_ = Lerp(velocity_, along / dt, 0.8f);
  if (paged_) {
    int nearest = NearestPage();
    if (nearest != currentPage_) {
      currentPage_ = nearest;
      onPageChanged_.Invoke(nearest);
    }
  }
  Changed();
}

void ScrollView::OnEndDrag(const PointerEvent&) {
  dragging_ = false;
  if (!paged_) return;
  // A slow release goes to the nearest page. A flick goes at least one page on from where the drag
  // began, even if that page is still the nearest: starting on page 2, a fast pull towards the
  // start gives 3. GoToPage clamps a target beyond the last or first page.
  int target = NearestPage();
  // Content moving towards the start reveals later pages.
  if (velocity_ < -flickSpeed_) target = std::max(target, dragStartPage_ + 1);
  if (velocity_ > flickSpeed_) target = std::min(target, dragStartPage_ - 1);
  GoToPage(target, PageTransition::Animate);
}

void ScrollView::LateUpdate() {
  // While the pointer holds the content it stays where OnDrag put it, past an end included.
  if (dragging_) return;
  float dt = Time::UnscaledDeltaTime();
  if (settling_) {
    settleTime_ += dt;
    float t = snapDuration_ > 0.f ? std::min(1.f, settleTime_ / snapDuration_) : 1.f;
    // A cubic ease-out, fast at first: halfway through the time, 0.875 of the way is done.
    float eased = 1.f - (1.f - t) * (1.f - t) * (1.f - t);
    // The page's fraction is read afresh each frame, so the animation still lands on it if the
    // layout changes meanwhile. Stretch is needed because the starting fraction may lie outside 0
    // to 1 after an elastic drag, and clamping would make it jump.
    MoveTo(Lerp(settleFrom_, PageFraction(settlePage_), eased), Bounds::Stretch);
    if (t >= 1.f) settling_ = false;
  } else if (float over = Overshoot(); over != 0.f && movement_ == ScrollMovement::Elastic) {
    velocity_ = 0.f;
    // Exponential decay, independent of the frame rate: after elasticity_ seconds about 5 percent
    // of the overshoot is left. The lower limit avoids dividing by zero.
    float left = over * std::exp(-3.f * dt / std::max(elasticity_, 1e-3f));
    Span s = Measure();
    float bound = over > 0.f ? s.viewStart : s.viewStart - s.scrollable;
    // Decay never quite reaches zero, so the last half unit is dropped.
    float start = bound + (std::abs(left) < 0.5f ? 0.f : left);
    // With nothing to scroll, no fraction can express an overshoot, so the content returns to the
    // start at once.
    MoveTo(s.scrollable > 0.f ? (s.viewStart - start) / s.scrollable : 0.f, Bounds::Stretch);
  } else if (paged_) {
    // Idle pages stay aligned when the layout changes under them.
    MoveTo(PageFraction(currentPage_));
  } else if (inertia_ && velocity_ != 0.f) {
    float before = Fraction();
    MoveBy(velocity_ * dt);
    // The rate is the share of speed left after one second: 0.1 slows 1000 to 100.
    velocity_ *= std::pow(decelerationRate_, dt);
    // An unchanged fraction means the clamped move has hit an end, so coasting stops there.
    if (std::abs(velocity_) < 1.f || Fraction() == before) velocity_ = 0.f;
  } else {
    // Moves nothing within bounds but pulls the content back in when a size change left it
    // outside.
    MoveBy(0.f);
  }
  Changed();
}

void ScrollView::Arrange() {
  if (!paged_ || !pagesFillViewport_) return;
  auto* content = Content();
  auto* view = Viewport();
  if (!content || !view) return;
  Vec2 viewSize = view->Size();
  for (auto* page : Pages(*content)) {
    Vec2 size = page->Size();
    // Pages take the view's length along the scroll axis and keep their own size across it; their
    // positions are not touched here.
    Vec2 wanted = axis_ == ScrollAxis::Horizontal ? Vec2{viewSize.x, size.y} : Vec2{size.x, viewSize.y};
    if (size != wanted) page->SetSize(wanted);
  }
}

void ScrollView::LoadFields(const nlohmann::json& fields) {
  FieldReader reader(fields, "ScrollView");
  reader.ReadEnum("axis", axis_,
                           {std::pair{"Horizontal", ScrollAxis::Horizontal}, std::pair{"Vertical", ScrollAxis::Vertical}});
  reader.ReadEnum("movement", movement_,
                               {std::pair{"Clamped", ScrollMovement::Clamped}, std::pair{"Elastic", ScrollMovement::Elastic}});
  reader.Read("elasticity", elasticity_);
  reader.Read("paged", paged_);
  reader.Read("pagesFillViewport", pagesFillViewport_);
  reader.Read("inertia", inertia_);
  reader.Read("decelerationRate", decelerationRate_);
  reader.Read("snapDuration", snapDuration_);
  reader.Read("flickSpeed", flickSpeed_);
  reader.Read("content", contentPath_);
  reader.Read("viewport", viewportPath_);
  // Makes the next use look up the paths just read.
  resolved_ = false;
}

}  // namespace engine
