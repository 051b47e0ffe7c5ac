/*
 * Grows the stack's chain by one node when a push finds none to reuse.
 */
#include "calculator/working_stack.h"

namespace calculator {

WorkingStack workingStack;

StackNode* makeNode(StackNode* head) {
  StackNode* node = new StackNode{0, head, nullptr};
  if (head != nullptr) {
    head->above = node;
  } else {
    // Unless kept here, the next push on an empty stack would make another node.
    workingStack.bottom = node;
  }
  return node;
}

}  // namespace calculator
