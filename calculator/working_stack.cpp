#include "calculator/working_stack.h"

namespace calculator {

WorkingStack workingStack;

void push(std::int32_t value) {
  workingStack.head = new StackNode{value, workingStack.head};
}

std::int32_t pop() {
  StackNode* top = workingStack.head;
  if (top == nullptr) {
    return 0;
  }
  std::int32_t value = top->value;
  workingStack.head = top->below;
  delete top;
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

int isDigitChar(char c) {
  return c >= '0' && c <= '9' ? 1 : 0;
}

}  // namespace calculator
