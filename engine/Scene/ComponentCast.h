#pragma once
#include <array>
#include <cstdint>
#include <typeinfo>

#include "engine/Scene/Component.h"

namespace engine {

namespace detail {

// Whether components of one dynamic type are T, remembered per type: a failed
// dynamic_cast compares type names all the way up the hierarchy, and the
// component searches run it for every component every frame. Components live
// on the main thread only. The table is trivially destructible, so searches
// made while statics are torn down at exit still work.
template <class T>
class CastAnswers {
 public:
  enum class Answer : std::uint8_t { Unknown, Yes, No };

  static Answer Lookup(const std::type_info* type) {
    for (std::size_t i = Slot(type), n = 0; n < Size; i = (i + 1) % Size, ++n) {
      if (table_[i].type == type) return table_[i].answer;
      if (!table_[i].type) return Answer::Unknown;
    }
    return Answer::Unknown;
  }
  // A full table only stops remembering; answers are then computed each time.
  static void Remember(const std::type_info* type, bool isT) {
    for (std::size_t i = Slot(type), n = 0; n < Size; i = (i + 1) % Size, ++n) {
      if (!table_[i].type) {
        table_[i] = {type, isT ? Answer::Yes : Answer::No};
        return;
      }
    }
  }

 private:
  static constexpr std::size_t Size = 128;
  struct Entry {
    const std::type_info* type = nullptr;
    Answer answer = Answer::Unknown;
  };
  static std::size_t Slot(const std::type_info* type) { return (reinterpret_cast<std::uintptr_t>(type) >> 4) % Size; }
  static inline std::array<Entry, Size> table_{};
};

}  // namespace detail

// dynamic_cast<T*> for components, fast after the first answer per dynamic type.
template <class T>
T* ComponentCast(Component* component) {
  if (!component) return nullptr;
  using Answers = detail::CastAnswers<T>;
  const std::type_info* type = &typeid(*component);
  auto answer = Answers::Lookup(type);
  if (answer == Answers::Answer::Unknown) {
    bool isT = dynamic_cast<T*>(component) != nullptr;
    Answers::Remember(type, isT);
    answer = isT ? Answers::Answer::Yes : Answers::Answer::No;
  }
  if (answer == Answers::Answer::No) return nullptr;
  // Classes derived from Component convert directly; interfaces need the cross-cast.
  if constexpr (requires { static_cast<T*>(component); }) {
    return static_cast<T*>(component);
  } else {
    return dynamic_cast<T*>(component);
  }
}

}  // namespace engine
