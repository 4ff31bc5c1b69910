#pragma once

#include "mxdiff/compare/MxDiffVmdTolerances.h"
#include "mxdiff/engines/MxDiffDefinedFileEngine.h"

/// VMD memory-statistics files, compared figure by figure within tolerances
/// (MxDiffLib::vmdCompare); an output held in memory is compared from memory.
/// The tolerances are MxDiffVmdTolerances' defaults unless set.
class MXDIFF_API MxDiffVmdFileEngine : public MxDiffDefinedFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffVmdFileEngine(const char* subFolder);
  /// With the folders and file pattern of `definition`, which must outlive
  /// the engine (one the caller owns: MxDiffOwnedEngineDefinition).
  MxDiffVmdFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition);
  ~MxDiffVmdFileEngine() override;

  void setTolerances(const MxDiffVmdTolerances& tolerances) { m_tolerances = tolerances; }
  const MxDiffVmdTolerances& getTolerances() const { return m_tolerances; }

 protected:
  std::unique_ptr<MxDiffResult> compare(const std::string& masterFile, const std::string& actualFile,
                                        std::stringstream* actualStream) override;

 private:
  MxDiffVmdTolerances m_tolerances;
};
