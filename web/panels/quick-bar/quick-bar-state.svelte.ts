// The quick bar's own state: which popover is open (at most one), which
// builder card is expanded, and the "copied" marks of the two copy actions.
import { TimedFlag } from './timed-flag';
import { copyDiagramXml, copyText, type CopyDiagramOptions } from './copy-diagram';
import type { PromptTemplate } from './prompt-templates';

export class QuickBarState {
  openCategory: string | null = $state(null);
  builderOpen = $state(false);
  expandedCard: number | null = $state(null);
  copiedCard: number | null = $state(null);
  diagramCopied = $state(false);

  private readonly diagramFlag = new TimedFlag<true>((value) => (this.diagramCopied = value === true));
  private readonly cardFlag = new TimedFlag<number>((value) => (this.copiedCard = value));

  /** Opens the category's popover, closing the builder; a second time closes it. */
  toggleCategory(id: string): void {
    this.builderOpen = false;
    this.openCategory = this.openCategory === id ? null : id;
  }

  closeCategory(): void {
    this.openCategory = null;
  }

  toggleBuilder(): void {
    this.openCategory = null;
    this.builderOpen = !this.builderOpen;
  }

  closeBuilder(): void {
    this.builderOpen = false;
  }

  /** Expands the card and collapses the one that was, or collapses it. */
  toggleCard(index: number): void {
    this.expandedCard = this.expandedCard === index ? null : index;
  }

  /** After a copy the card reads "Copied!"; when that ends the builder closes. */
  async copyCard(index: number, template: PromptTemplate, clipboard: CopyDiagramOptions['clipboard']): Promise<void> {
    if (!(await copyText(template.text, clipboard))) return;
    this.cardFlag.show(index, () => this.closeBuilder());
  }

  async copyDiagram(options: CopyDiagramOptions): Promise<void> {
    if (await copyDiagramXml(options)) this.diagramFlag.show(true);
  }

  dispose(): void {
    this.diagramFlag.dispose();
    this.cardFlag.dispose();
  }
}
