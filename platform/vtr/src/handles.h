// Typed, checked 32-bit handles and the tables that own what they name.
//
// A handle is kind (4 bits) | generation (12 bits) | slot (16 bits, from 1).
// A freed slot's generation moves on, so an old handle to it goes stale
// instead of naming whatever lives there next; freed slots are reused
// oldest first. A slot whose generation has reached the last one is
// retired when freed, never reused: a generation never comes round again,
// so a stale handle stays stale for good.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vtr {

enum class Kind : uint32_t { console = 1, format = 2, mode = 3, surface = 4, error = 5 };

// "console", "format", ... as messages name them.
const char* kind_name(Kind kind);

// The kind a handle claims to be, or 0 when its kind bits name none.
uint32_t handle_kind_bits(uint32_t handle);

// Why handle is not a live object of kind: "no console (0)", "a surface
// handle, not a console", "no such console (stale or never made)".
std::string why_not_live(uint32_t handle, Kind kind);

template <class T, Kind K>
class HandleTable {
 public:
  static constexpr Kind kind = K;
  static constexpr uint32_t kMaxSlots = 0xFFFF;
  static constexpr uint32_t kLastGeneration = 0xFFF;

  // Takes object; returns its handle, or 0 when the table is full.
  uint32_t add(std::unique_ptr<T> object) {
    uint32_t slot;
    if (!free_.empty()) {
      slot = free_.front();
      free_.pop_front();
    } else if (slots_.size() < kMaxSlots) {
      slots_.emplace_back();
      slot = static_cast<uint32_t>(slots_.size());
    } else {
      return 0;
    }
    Slot& s = slots_[slot - 1];
    s.object = std::move(object);
    return make(slot, s.generation);
  }

  // The live object handle names, or nullptr.
  T* find(uint32_t handle) const {
    const Slot* s = slot_of(handle);
    return s ? s->object.get() : nullptr;
  }

  // Destroys the object handle names; false when it is not live. The
  // object is destroyed after the slot is freed, so that whatever its
  // destructor does sees the handle as gone.
  bool remove(uint32_t handle) {
    Slot* s = slot_of(handle);
    if (!s) return false;
    std::unique_ptr<T> dying = std::move(s->object);
    if (s->generation == kLastGeneration) return true;  // retired
    ++s->generation;
    free_.push_back(handle & 0xFFFF);
    return true;
  }

  // Destroys every live object, in slot order; their handles go stale.
  void clear() {
    for (uint32_t slot = 1; slot <= slots_.size(); ++slot)
      if (const Slot& s = slots_[slot - 1]; s.object) remove(make(slot, s.generation));
  }

  // Calls visit(object, handle) on every live object, in slot order, until
  // it returns false. visit must not add or remove objects.
  template <class F>
  void visit(F visit) const {
    for (uint32_t slot = 1; slot <= slots_.size(); ++slot) {
      const Slot& s = slots_[slot - 1];
      if (s.object && !visit(*s.object, make(slot, s.generation))) return;
    }
  }

 private:
  struct Slot {
    std::unique_ptr<T> object;
    uint32_t generation = 0;
  };

  static uint32_t make(uint32_t slot, uint32_t generation) {
    return static_cast<uint32_t>(K) << 28 | generation << 16 | slot;
  }

  const Slot* slot_of(uint32_t handle) const {
    if (handle_kind_bits(handle) != static_cast<uint32_t>(K)) return nullptr;
    uint32_t slot = handle & 0xFFFF;
    if (slot == 0 || slot > slots_.size()) return nullptr;
    const Slot& s = slots_[slot - 1];
    if (!s.object || s.generation != ((handle >> 16) & kLastGeneration)) return nullptr;
    return &s;
  }
  Slot* slot_of(uint32_t handle) {
    return const_cast<Slot*>(std::as_const(*this).slot_of(handle));
  }

  std::vector<Slot> slots_;
  std::deque<uint32_t> free_;
};

}  // namespace vtr
