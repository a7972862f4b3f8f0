#include "test_support.h"

namespace orv::test {
ORV_REGISTER_COMPONENT(Recorder)
}  // namespace orv::test
