#pragma once
// Memory follows the scenes: at a scene change the pictures that none of the live
// scenes (running, pushed beneath, incoming, fading out) shows give their pixels back.
// A released picture loads its file again when next drawn, so nothing can go missing.

#include <vector>

namespace eng {

class Node;

// Releases the pixels of every cached picture that no sprite or particle system under
// these roots uses.
void releasePicturesNotUsedBy(const std::vector<const Node*>& roots);

}  // namespace eng
