/*
 * Keeps the one DrawingState in a function-local static, built on the first call.
 */
#include "palette/drawing_state.h"

namespace tv {

DrawingState& drawing() {
    static DrawingState state;
    return state;
}

}  // namespace tv
