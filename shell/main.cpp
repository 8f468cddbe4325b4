// quizl: starts the arithmetic drill on the user's terminal.
int main() { return 0; }
