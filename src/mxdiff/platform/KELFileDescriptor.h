#pragma once

#include "mxdiff/mxdiff_export.h"

/// Owns a file descriptor (a file, pipe end or socket) and closes it once:
/// when destroyed, reset or assigned over. Not copyable; a move hands the
/// descriptor on and leaves the source holding none.
class MXDIFF_API KELFileDescriptor {
 public:
  /// Holds no descriptor.
  KELFileDescriptor() noexcept = default;
  /// Takes ownership of `descriptor`; a negative one means none.
  explicit KELFileDescriptor(int descriptor) noexcept;
  ~KELFileDescriptor();

  KELFileDescriptor(const KELFileDescriptor&) = delete;
  KELFileDescriptor& operator=(const KELFileDescriptor&) = delete;
  KELFileDescriptor(KELFileDescriptor&& other) noexcept;
  KELFileDescriptor& operator=(KELFileDescriptor&& other) noexcept;

  /// The descriptor, -1 for none; still owned by this object.
  int get() const noexcept { return m_descriptor; }
  /// Gives the descriptor up without closing it; the caller then owns it.
  int release() noexcept;
  /// Closes the descriptor now, if there is one. An error of close() is
  /// ignored: the descriptor is gone either way.
  void reset() noexcept;

 private:
  int m_descriptor = -1;
};
