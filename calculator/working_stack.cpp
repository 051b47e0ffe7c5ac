#include "calculator/working_stack.h"

namespace calculator {

WorkingStack workingStack;

void push(std::int32_t value) {
  StackNode* node = workingStack.spare;
  if (node == nullptr) {
    node = new StackNode{};
  } else {
    workingStack.spare = node->below;
  }
  *node = {value, workingStack.head};
  workingStack.head = node;
}

std::int32_t pop() {
  StackNode* top = workingStack.head;
  if (top == nullptr) {
    return 0;
  }
  std::int32_t value = top->value;
  workingStack.head = top->below;
  top->below = workingStack.spare;
  workingStack.spare = top;
  return value;
}

std::int32_t peek() {
  return workingStack.head == nullptr ? ')' : workingStack.head->value;
}

int isEmpty() {
  return workingStack.head == nullptr ? 1 : 0;
}

void clearStack() {
  while (isEmpty() != 1) {
    pop();
  }
}

}  // namespace calculator
