#pragma once

/// How far the figures of two VMD memory-statistics texts may differ and
/// still count as equal. The mapping modes and the counts of referenced
/// objects must always be equal.
struct MxDiffVmdTolerances {
  /// Of the cumulative counts of virtual objects.
  unsigned int virtualObjects = 20;
  /// Of the page outs.
  unsigned int pageOuts = 2;
};
