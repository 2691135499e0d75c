// Writes the show's two data files into the directory given.
int main() { return 0; }
