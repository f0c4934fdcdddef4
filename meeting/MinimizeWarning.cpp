#include "meeting/MinimizeWarning.h"

namespace meeting {

MinimizeWarning PlanMinimizeWarning(int recordingFlag, int monitors) {
  if (recordingFlag != 1) return {};
  return {true, monitors >= 2};
}

}  // namespace meeting
